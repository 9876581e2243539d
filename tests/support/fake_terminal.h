// quorlane on a pseudo-terminal of its own, with the test as the terminal emulator at the
// master side: it reads everything the program writes, answers what it likes, types, and can
// hang up.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlane::testing {

class FakeTerminal {
 public:
  // Starts the built quorlane with `arguments` on a new pseudo-terminal of `size` as standard
  // input and output, standard error going to a file. The pseudo-terminal is not its
  // controlling terminal, so that hanging up sends no SIGHUP: what the program sees is only
  // what its reads and writes meet. The environment is the test's, without a display server
  // or a multiplexer, with TERM=xterm-256color (unless `environment` sets TERM), and then the
  // `environment` entries ("NAME=value"). A `launcher` (a program and its arguments, found on PATH)
  // starts quorlane under it: as another user, with a limit.
  FakeTerminal(const std::vector<std::string>& arguments, winsize size,
               const std::vector<std::string>& environment = {},
               const std::vector<std::string>& launcher = {});
  // A run still going is killed, by its process id.
  ~FakeTerminal();
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  int pid() const { return pid_; }

  // Reads what the program writes until `done` holds for all of it so far, or `bound` has
  // passed; whether it came to hold.
  bool read_until(const std::function<bool(const std::string& output)>& done,
                  std::chrono::milliseconds bound);
  bool read_until_text(std::string_view text, std::chrono::milliseconds bound);
  // Everything written so far.
  const std::string& output() const { return output_; }

  // Sends bytes as the terminal's answers or keys.
  void type(std::string_view bytes) const;
  // Changes the terminal's size, as a window of an emulator does.
  void resize(winsize size) const;
  // Whether the terminal's settings are those it had before the program started.
  bool settings_as_found() const;
  // The terminal's settings now, and new ones (as a shell sets them while a job is stopped).
  termios settings() const;
  void set_settings(const termios& settings) const;
  // The bytes typed that wait in the program's input queue, unread (what a shell would read
  // next).
  int queued_input() const;
  // Closes the master side: the terminal has gone away.
  void hang_up();

  // Reads on until the run has ended (within `bound`); whether it did. A terminal that
  // `stalled` reads nothing meanwhile, and whatever is left afterwards.
  bool wait_for_end(std::chrono::milliseconds bound, bool stalled = false);
  int exit_status() const { return exit_status_; }  // the code, or 128 + the signal
  std::string standard_error() const;

 private:
  bool reap();
  void read_available(int wait_ms);

  int master_ = -1;
  std::string slave_path_;
  termios found_{};
  int pid_ = -1;
  int exit_status_ = -1;
  std::string error_path_;
  std::string output_;
};

}  // namespace quorlane::testing
