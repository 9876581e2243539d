// A private X server for the tests (scripts/x_server.sh: Xvfb on a display number of its own
// choosing) and what the tests do to its windows: find, measure, resize, photograph, type into
// and close them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlane::testing {

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class XvfbServer {
 public:
  // Starts the server (one 1280 x 1024 screen of 24 bits); started() says whether it answers.
  XvfbServer();
  // Stops it.
  ~XvfbServer();

  // Kills the server at once, as a crash would end it (by its process id).
  void kill_now();
  // Stops the server (SIGSTOP), so that it answers nothing, and lets it go on again.
  void stop() const;
  void resume() const;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool started() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"

  // Starts a window manager (openbox) on the server that keeps `top_margin` pixels at the top
  // of the screen free, as a panel would: the work area it announces is the rest. Whether it
  // announced it within seconds. It is stopped, by its process id, before the server.
  bool start_window_manager(int top_margin);
  // Takes the screen's window management and then answers nothing, as a window manager that
  // hangs does: a window that asks to be mapped never is. Whether it could take it. Held until
  // the server stops.
  bool hold_windows_unmapped();
  // The work area that the window manager announces (_NET_WORKAREA); zero without one.
  WindowGeometry work_area() const;

  // The first shown window whose whole name matches the regular expression `name`, as xdotool
  // reads it (a plain name matches itself); 0 while there is none.
  unsigned long find_window(const std::string& name) const;
  // A window's name (its title).
  std::string window_name(unsigned long window) const;
  // Where a window stands on the screen, its frame's top-left corner included (xwininfo).
  WindowGeometry absolute_geometry(unsigned long window) const;
  WindowGeometry geometry(unsigned long window) const;
  void resize(unsigned long window, int width, int height) const;
  // The window's pixels, red, green and blue, row by row; empty if it could not be read.
  std::vector<std::uint8_t> capture(unsigned long window) const;
  // Gives the window the input focus and presses and releases `key` (an X key name).
  void press_key(unsigned long window, const std::string& key) const;
  // Asks the window to close, as a window manager does for its close button.
  bool ask_to_close(unsigned long window) const;
  // Destroys the window from another client, as `xdotool windowclose` does.
  bool destroy(unsigned long window) const;

  // Starts `argv` as a client of this server, with the test's environment, DISPLAY set to
  // this server and the `environment` entries ("NAME=value") added, its standard error going
  // to `error_path` (none: nowhere); its process id, or -1.
  int start_client(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment = {},
                   const std::string& error_path = "") const;

 private:
  std::string with_display(const std::string& command) const;

  int pid_ = -1;
  int window_manager_pid_ = -1;
  void* unmapping_manager_ = nullptr;  // hold_windows_unmapped's connection (a Display*)
  std::string window_manager_config_;
  std::string display_;
};

}  // namespace quorlane::testing
