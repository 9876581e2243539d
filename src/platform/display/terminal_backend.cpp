// The terminal's cells, composed from each frame and written as the changes since the last.
#include "platform/display/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/console/shown_text.h"
#include "platform/console/tty.h"
#include "platform/display/refresh_loop.h"

namespace quorlane {
namespace {

// One write of at most this much, so that the terminal can be given back between two.
constexpr std::size_t write_chunk_size = 16 * 1024;
constexpr int write_poll_timeout_ms = 20;

// The frames go out through a file description of their own, opened non-blocking: a
// terminal that stops reading (flow control, a stuck emulator) then holds up only the
// display, which stays free to stop. Standard output itself keeps its blocking mode, which
// the shell shares.
int open_display_output() {
  const int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && ::isatty(fd) == 1) return fd;
  if (fd >= 0) ::close(fd);
  return ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
}

}  // namespace

bool terminal_display_possible(std::string& why) {
  if (!standard_output_is_terminal()) {
    why = "standard output is not a terminal";
    return false;
  }
  const char* const type = std::getenv("TERM");
  if (type == nullptr || type[0] == '\0') {
    why = "TERM is not set, so the terminal's type is not known";
    return false;
  }
  const TerminalDescription description = read_terminal_description();
  if (description.can_show_display) return true;
  why = "the terminal type '" + shown_escaped(type) + "' " +
        (description.found ? "lacks cursor addressing or a way to clear the screen"
                           : "is not in the terminfo database");
  return false;
}

std::chrono::milliseconds TerminalBackend::refresh_interval() const noexcept {
  return std::chrono::milliseconds(40);
}

bool TerminalBackend::connect() {
  std::string why;
  return terminal_display_possible(why) || refuse(why);
}

bool TerminalBackend::open() {
  output_fd_ = open_display_output();
  if (output_fd_ < 0) return refuse("the terminal cannot be opened for writing");
  if (!enter_display_screen()) {
    ::close(output_fd_);
    output_fd_ = -1;
    return refuse("the terminal cannot be written to");
  }
  return true;
}

DisplayEvents TerminalBackend::poll_events() {
  winsize size{};
  Geometry now;
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0) {
    now = {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
  } else {
    now = {80, 24, 0, 0};
  }
  if (now == geometry_ && !clear_first_) return {};
  // A new size may have cut, moved or reflowed what stands on the screen: it is cleared and
  // drawn again whole.
  geometry_ = now;
  const int columns = std::min(now.columns, max_terminal_columns);
  const int rows = std::min(now.rows, max_terminal_rows);
  layout_ = layout_terminal(
      columns, rows, half_cell_aspect(now.columns, now.rows, now.width_pixels, now.height_pixels));
  wanted_ = CellGrid(columns, rows);
  shown_ = CellGrid(columns, rows);
  clear_first_ = true;
  return {.redraw = true};
}

bool TerminalBackend::present(const Frame& frame) {
  output_.clear();
  if (clear_first_) output_ = reset_and_clear();
  clear_first_ = false;
  compose_terminal_cells(frame, layout_, wanted_);
  encode_cell_changes(wanted_, shown_, output_);
  return output_.empty() || write_frame(output_);
}

bool TerminalBackend::write_frame(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (!begin_display_output()) return false;
    const std::size_t count = std::min(write_chunk_size, bytes.size() - done);
    const ssize_t written = ::write(output_fd_, bytes.data() + done, count);
    const int error = errno;
    end_display_output();
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) return false;
    pollfd ready{output_fd_, POLLOUT, 0};
    ::poll(&ready, 1, write_poll_timeout_ms);
    if (display_stop_requested()) return false;
  }
  return true;
}

void TerminalBackend::close() noexcept {
  leave_display_screen();
  if (output_fd_ >= 0) ::close(output_fd_);
  output_fd_ = -1;
}

}  // namespace quorlane
