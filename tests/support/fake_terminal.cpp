// The pseudo-terminal from openpty, the program started in a session of its own.
#include "support/fake_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/process_helpers.h"

// Starts quorlane on the slave side of a new pseudo-terminal and lets a test act as the terminal
// on the master side. The constructor opens the pair, notes its settings and spawns the program.
// After that, output reaches output_ only through read_available, which read_until and
// wait_for_end call in a loop until their condition or time bound is met. reap collects the exit
// status without blocking, for both wait_for_end and the destructor. A master_ or pid_ of -1 means
// there is no open terminal or no started run.
extern char** environ;

namespace quorlane::testing {
namespace {

// Equal first characters prove that the entry is at least as long as the name, so the index that
// follows stays inside it. The '=' test keeps "TERM" from matching "TERMINAL=x", where the next
// character is 'I'.
bool named(const char* entry, std::string_view name) {
  return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

}  // namespace

FakeTerminal::FakeTerminal(const std::vector<std::string>& arguments, winsize size,
                           const std::vector<std::string>& environment,
                           const std::vector<std::string>& launcher)
    : error_path_(temporary_path("stderr")) {
  int slave = -1;
  // On failure pid_ is still -1, so started() reports false and the destructor has no process to
  // end.
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
  // The path is kept because the slave descriptor is closed below, and queued_input has to open
  // that side again. The settings read next are the baseline for settings_as_found, so they must
  // be taken before the program can change them.
  slave_path_ = ::ptsname(master_);
  ::tcgetattr(master_, &found_);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    bool dropped = false;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "TMUX", "STY", "TERM"})
      dropped = dropped || named(*e, name);
    if (!dropped) env_strings.emplace_back(*e);
  }
  // The inherited TERM was dropped above, so the default is added only where the caller gives
  // none. Entries from the caller skip that filter: a DISPLAY passed in `environment` does reach
  // the program.
  const bool term_given =
      std::any_of(environment.begin(), environment.end(),
                  [](const std::string& entry) { return named(entry.c_str(), "TERM"); });
  if (!term_given) env_strings.emplace_back("TERM=xterm-256color");
  env_strings.insert(env_strings.end(), environment.begin(), environment.end());
  // These pointers refer to the buffers of env_strings, which must not grow or change between here
  // and the spawn. The same holds for argv and argv_strings below.
  std::vector<char*> envp;
  for (std::string& s : env_strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);
  // The launcher comes first and so becomes the program that is spawned: {"nice", "-n", "5"} gives
  // nice -n 5, then the quorlane binary, then its arguments.
  std::vector<std::string> argv_strings = launcher;
  argv_strings.emplace_back(QUORLANE_BINARY);
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings)
    argv.push_back(s.data());
  argv.push_back(nullptr);

  // The actions run in the child in the order they are added, so the slave is duplicated before
  // its original descriptor is closed. The child must not keep the master, or hang_up would not
  // close its last descriptor.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addclose(&actions, master_);
  posix_spawn_file_actions_addclose(&actions, slave);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, argv_strings.front().c_str(), &actions, &attributes,
                                    argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(slave);
  if (failed == 0) pid_ = pid;
}

FakeTerminal::~FakeTerminal() {
  // reap comes first so that the signal goes only to a child not yet waited for, whose process id
  // cannot have been reused.
  if (pid_ > 0 && !reap()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  std::filesystem::remove(error_path_);
}

void FakeTerminal::read_available(int wait_ms) {
  if (master_ < 0) return;
  pollfd readable{master_, POLLIN, 0};
  // A timeout and a failed poll both leave output_ as it was, and so does a read that gives end of
  // file or an error. Callers notice progress only by the growth of output_.
  if (::poll(&readable, 1, wait_ms) <= 0) return;
  char buffer[65536];
  const ssize_t count = ::read(master_, buffer, sizeof buffer);
  if (count > 0) output_.append(buffer, static_cast<std::size_t>(count));
}

bool FakeTerminal::read_until(const std::function<bool(const std::string&)>& done,
                              std::chrono::milliseconds bound) {
  const auto give_up_at = std::chrono::steady_clock::now() + bound;
  // The condition is tested before the clock, so output that already satisfies it counts even with
  // a bound of zero. Each wait lasts at most 10 ms, which limits how far the bound is overrun.
  while (!done(output_)) {
    if (std::chrono::steady_clock::now() >= give_up_at) return false;
    read_available(10);
  }
  return true;
}

bool FakeTerminal::read_until_text(std::string_view text, std::chrono::milliseconds bound) {
  // The search covers all output since the start, so a text that appeared earlier matches at once.
  return read_until(
      [text](const std::string& output) { return output.find(text) != std::string::npos; }, bound);
}

void FakeTerminal::type(std::string_view bytes) const {
  if (master_ >= 0 && ::write(master_, bytes.data(), bytes.size()) < 0) {
    throw std::runtime_error("cannot type to the program");
  }
}

void FakeTerminal::resize(winsize size) const {
  ::ioctl(master_, TIOCSWINSZ, &size);
}

bool FakeTerminal::settings_as_found() const {
  termios now{};
  if (::tcgetattr(master_, &now) != 0) return false;
  return now.c_iflag == found_.c_iflag && now.c_oflag == found_.c_oflag &&
         now.c_cflag == found_.c_cflag && now.c_lflag == found_.c_lflag &&
         std::memcmp(now.c_cc, found_.c_cc, sizeof now.c_cc) == 0;
}

termios FakeTerminal::settings() const {
  termios now{};
  ::tcgetattr(master_, &now);
  return now;
}

void FakeTerminal::set_settings(const termios& settings) const {
  ::tcsetattr(master_, TCSANOW, &settings);
}

int FakeTerminal::queued_input() const {
  // Input waiting for the program is counted on the slave side. O_NOCTTY keeps the test from
  // gaining this as its controlling terminal.
  const int slave = ::open(slave_path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (slave < 0) return -1;
  int count = -1;
  ::ioctl(slave, FIONREAD, &count);
  ::close(slave);
  return count;
}

void FakeTerminal::hang_up() {
  if (master_ >= 0) ::close(master_);
  // With -1 here, reading and typing do nothing, and neither a second hang_up nor the destructor
  // closes the descriptor again.
  master_ = -1;
}

bool FakeTerminal::reap() {
  // A status of 0 or more also marks the child as already collected, since waitpid can deliver it
  // only once.
  if (exit_status_ >= 0) return true;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  // An exit with code 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

bool FakeTerminal::wait_for_end(std::chrono::milliseconds bound, bool stalled) {
  const auto give_up_at = std::chrono::steady_clock::now() + bound;
  while (!reap()) {
    if (std::chrono::steady_clock::now() >= give_up_at) return false;
    // Read on meanwhile, so that the program's last writes never wait for the test.
    if (master_ >= 0 && !stalled) {
      read_available(10);
    } else {
      ::usleep(10'000);
    }
  }
  // What the program wrote just before it ended.
  for (int i = 0; i < 100 && master_ >= 0 && !stalled; ++i) {
    // The program has ended, so one read that adds nothing means the rest has been taken. The
    // count of 100 bounds the loop if another process still writes to the terminal.
    const std::size_t before = output_.size();
    read_available(0);
    if (output_.size() == before) break;
  }
  return true;
}

std::string FakeTerminal::standard_error() const {
  return read_file(error_path_);
}

}  // namespace quorlane::testing
