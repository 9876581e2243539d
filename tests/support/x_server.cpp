// Xvfb started by scripts/x_server.sh, as the scripts start it, driven through xdotool and
// ImageMagick's import; the close request is a client message of our own, sent through libX11.
#include "support/x_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "support/process_helpers.h"

// Starts an X server through a script, learns its display number from the script's standard
// output, and directs everything else at that display. Measuring, typing and photographing go
// through with_display(), which runs a command-line tool and returns its text for the caller to
// parse, so a failed tool shows up as zeros or an empty result. start_client() gives spawned
// programs the same display, while closing, destroying and holding windows use Xlib connections of
// their own. All of it needs started() to be true first, and the destructor ends the window
// manager before the server.
extern char** environ;

namespace quorlane::testing {
namespace {

constexpr int start_timeout_ms = 10000;

}  // namespace

XvfbServer::XvfbServer() {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  const std::string script = std::string(QUORLANE_SOURCE_DIR) + "/scripts/x_server.sh";
  // The server stays as it is when its last client goes, between one test's clients and the
  // next's.
  const char* argv[] = {script.c_str(), "-noreset", nullptr};
  pid_t pid = 0;
  const int failed =
      posix_spawn(&pid, script.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (failed != 0) {
    ::close(pipe_fds[0]);
    return;
  }
  pid_ = pid;
  // The server writes the number it took once it accepts connections.
  std::string number;
  pollfd readable{pipe_fds[0], POLLIN, 0};
  // The timeout applies to each wait for a byte, not to the whole number. If the script exits
  // early, read returns 0 and ends the loop; that needs the parent's copy of the write end closed
  // above.
  while (::poll(&readable, 1, start_timeout_ms) > 0) {
    char c = 0;
    if (::read(pipe_fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  ::close(pipe_fds[0]);
  // Output of "99" and a newline gives ":99". With nothing read, display_ stays empty and
  // started() is false, but pid_ is set, so the destructor still ends the process.
  if (!number.empty()) display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (unmapping_manager_ != nullptr) XCloseDisplay(static_cast<Display*>(unmapping_manager_));
  if (window_manager_pid_ > 0) {
    ::kill(window_manager_pid_, SIGTERM);
    ::waitpid(window_manager_pid_, nullptr, 0);
    std::remove(window_manager_config_.c_str());
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::kill(pid_, SIGCONT);  // a server that a test stopped takes the SIGTERM only once continued
    ::waitpid(pid_, nullptr, 0);
  }
}

bool XvfbServer::hold_windows_unmapped() {
  Display* connection = XOpenDisplay(display_.c_str());
  if (connection == nullptr) return false;
  // Requests to map a top-level window now come to this connection, which never reads them.
  XSelectInput(connection, DefaultRootWindow(connection), SubstructureRedirectMask);
  // Waits until the server has handled the selection, so that a window mapped after this returns
  // is already held back.
  XSync(connection, False);
  unmapping_manager_ = connection;
  return true;
}

void XvfbServer::stop() const {
  // A stopped server keeps its connections open, so its clients wait for answers instead of losing
  // the display.
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void XvfbServer::resume() const {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

void XvfbServer::kill_now() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // The process is reaped, and its id may be given to another one: -1 keeps stop(), resume() and
  // the destructor from signalling it.
  pid_ = -1;
}

std::string XvfbServer::with_display(const std::string& command) const {
  // The command passes through a shell, so callers must quote any free text in it; window ids are
  // plain numbers.
  return shell_output("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
}

bool XvfbServer::start_window_manager(int top_margin) {
  window_manager_config_ = temporary_path("openbox-rc.xml");
  {
    // The inner scope closes the file, so the whole configuration is on disk before openbox reads
    // it.
    std::ofstream config(window_manager_config_);
    config << "<?xml version=\"1.0\"?>\n"
              "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><margins><top>"
           << top_margin
           << "</top><bottom>0</bottom><left>0</left><right>0</right></margins>"
              "</openbox_config>\n";
  }
  window_manager_pid_ = start_client({"openbox", "--config-file", window_manager_config_});
  if (window_manager_pid_ < 0) return false;
  // Up to 500 tries with 20 ms between them: at least 10 seconds in all, plus the time each xprop
  // takes.
  for (int i = 0; i < 500; ++i) {
    if (work_area().height > 0) return true;
    ::usleep(20000);
  }
  return false;
}

WindowGeometry XvfbServer::work_area() const {
  // _NET_WORKAREA(CARDINAL) = x, y, width, height, ... (one for each desktop)
  const std::string line = with_display("xprop -root _NET_WORKAREA");
  const std::size_t equals = line.find('=');
  WindowGeometry area;
  if (equals == std::string::npos) return area;
  std::istringstream values(line.substr(equals + 1));
  char comma = 0;
  // With a top margin of 30 on the 1024-pixel screen, "0, 30, 1280, 994" is read as x 0, y 30,
  // width 1280 and height 994. Areas of further desktops are left unread.
  values >> area.x >> comma >> area.y >> comma >> area.width >> comma >> area.height;
  if (!values) return {};
  return area;
}

std::string XvfbServer::window_name(unsigned long window) const {
  std::string name = with_display("xdotool getwindowname " + std::to_string(window));
  while (!name.empty() && name.back() == '\n')
    name.pop_back();
  return name;
}

WindowGeometry XvfbServer::absolute_geometry(unsigned long window) const {
  std::istringstream lines(with_display("xwininfo -id " + std::to_string(window)));
  WindowGeometry geometry;
  std::string line;
  const auto value = [](const std::string& text) {
    // atoi skips the spaces after the colon: "Absolute upper-left X:  100" gives 100.
    return std::atoi(text.c_str() + text.find(':') + 1);
  };
  while (std::getline(lines, line)) {
    if (line.find("Absolute upper-left X:") != std::string::npos) geometry.x = value(line);
    if (line.find("Absolute upper-left Y:") != std::string::npos) geometry.y = value(line);
    if (line.find("  Width:") != std::string::npos) geometry.width = value(line);
    if (line.find("  Height:") != std::string::npos) geometry.height = value(line);
  }
  return geometry;
}

unsigned long XvfbServer::find_window(const std::string& name) const {
  // The anchors make the whole name match: "editor" does not find "editor - help".
  std::istringstream ids(
      with_display("xdotool search --onlyvisible --name " + shell_quote("^" + name + "$")));
  unsigned long window = 0;
  // Several matches give the first id; empty output leaves 0.
  ids >> window;
  return window;
}

WindowGeometry XvfbServer::geometry(unsigned long window) const {
  std::istringstream lines(
      with_display("xdotool getwindowgeometry --shell " + std::to_string(window)));
  WindowGeometry geometry;
  std::string line;
  while (std::getline(lines, line)) {
    // The tool prints NAME=value lines: "WIDTH=640" splits into the key WIDTH and the value 640.
    // Keys not listed below are passed over.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

void XvfbServer::resize(unsigned long window, int width, int height) const {
  with_display("xdotool windowsize --sync " + std::to_string(window) + " " + std::to_string(width) +
               " " + std::to_string(height));
}

std::vector<std::uint8_t> XvfbServer::capture(unsigned long window) const {
  // Now and then import waits, with the server grabbed, for an event that never comes: it is
  // given a few seconds, and a photograph that it did not take is empty (the callers retry).
  const std::string pixels =
      with_display("timeout 5 import -window " + std::to_string(window) + " -depth 8 rgb:-");
  // Three bytes a pixel and no header: a 640 x 480 window gives 921600 bytes.
  return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
}

void XvfbServer::press_key(unsigned long window, const std::string& key) const {
  // Both steps run in one xdotool call, in order: the key goes to whichever window has the focus,
  // so the focus must have arrived first.
  with_display("xdotool windowfocus --sync " + std::to_string(window) + " key " + shell_quote(key));
}

int XvfbServer::start_client(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment,
                             const std::string& error_path) const {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    // The test's own DISPLAY is left out, since with two entries a program could pick the wrong
    // server.
    if (std::string_view(*e).starts_with("DISPLAY=")) continue;
    env_strings.emplace_back(*e);
  }
  env_strings.push_back("DISPLAY=" + display_);
  env_strings.insert(env_strings.end(), environment.begin(), environment.end());
  // These pointers lead into env_strings, which must be complete by now: adding a string later
  // could move the others and leave the pointers dangling.
  std::vector<char*> envp;
  for (std::string& s : env_strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);
  // Copied because posix_spawnp takes pointers to non-const characters. `argv` must hold at least
  // the program's name, which is looked up in PATH.
  std::vector<std::string> argv_strings = argv;
  std::vector<char*> args;
  for (std::string& s : argv_strings)
    args.push_back(s.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                   error_path.empty() ? "/dev/null" : error_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The caller has to wait for the returned process; the destructor ends only the window manager
  // and the server.
  return failed == 0 ? pid : -1;
}

bool XvfbServer::ask_to_close(unsigned long window) const {
  Display* connection = XOpenDisplay(display_.c_str());
  if (connection == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  // Format 32 makes Xlib take the data from the `l` array, one 32-bit value from each long.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // A non-zero result means that Xlib could encode the event, not that the window obeyed.
  const bool sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
  XFlush(connection);
  XCloseDisplay(connection);
  return sent;
}

bool XvfbServer::destroy(unsigned long window) const {
  Display* connection = XOpenDisplay(display_.c_str());
  if (connection == nullptr) return false;
  XDestroyWindow(connection, window);
  // Waits until the server has processed the request, so the window is gone before this returns.
  XSync(connection, False);
  XCloseDisplay(connection);
  return true;
}

}  // namespace quorlane::testing
