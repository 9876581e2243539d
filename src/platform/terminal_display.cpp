// The terminal display's thread: snapshots of video memory, composed into cells and written
// as the changes since the last frame.
#include "platform/terminal_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/display_geometry.h"
#include "platform/display_thread.h"
#include "platform/terminal.h"
#include "platform/terminal_cells.h"
#include "platform/text_recognition.h"
#include "platform/video.h"

namespace quorlane {
namespace {

// 25 frames a second: the scattered points change nearly every cell of every frame, and each
// frame costs the terminal (and the processor it shares with the benchmark) a screenful of
// colour sequences.
constexpr auto refresh_interval = std::chrono::milliseconds(40);
// One write of at most this much, so that the terminal can be given back between two.
constexpr std::size_t write_chunk_size = 16 * 1024;
constexpr int write_poll_timeout_ms = 20;

// The thread and its stop request. Only the thread that opens or closes the display
// touches `display_thread`; the mutex guards `stop_requested`.
std::thread display_thread;
std::mutex stop_mutex;
std::condition_variable stop_changed;
bool stop_requested = false;
// Serialises the callers of close_terminal_display (the program's end, a signal's).
std::mutex close_mutex;

bool stopping() {
  std::lock_guard lock(stop_mutex);
  return stop_requested;
}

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

// Writes all of `bytes`; false when the display must stop: asked to, the terminal given
// back, or the terminal gone.
bool write_frame(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (!begin_display_output()) return false;
    const std::size_t count = std::min(write_chunk_size, bytes.size() - done);
    const ssize_t written = ::write(fd, bytes.data() + done, count);
    const int error = errno;
    end_display_output();
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) return false;
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, write_poll_timeout_ms);
    if (stopping()) return false;
  }
  return true;
}

struct TerminalGeometry {
  winsize size{};
  friend bool operator==(const TerminalGeometry& a, const TerminalGeometry& b) {
    return a.size.ws_col == b.size.ws_col && a.size.ws_row == b.size.ws_row &&
           a.size.ws_xpixel == b.size.ws_xpixel && a.size.ws_ypixel == b.size.ws_ypixel;
  }
};

void show_frames(int fd) {
  const GlyphIndex glyphs = font_glyph_index();
  static std::array<std::uint8_t, video_size> frame, shown_frame;
  static std::array<std::uint8_t, dac_table_size> dac, shown_dac;
  TerminalGeometry geometry;
  TerminalLayout layout;
  CellGrid wanted, shown;
  std::string output;
  bool redraw = true;

  std::unique_lock lock(stop_mutex);
  while (!stop_requested) {
    lock.unlock();
    TerminalGeometry now;
    if (::ioctl(fd, TIOCGWINSZ, &now.size) != 0 || now.size.ws_col == 0 || now.size.ws_row == 0) {
      now.size.ws_col = 80;
      now.size.ws_row = 24;
    }
    // A new size may have cut, moved or reflowed what stands on the screen: it is cleared
    // and drawn again whole.
    if (redraw || !(now == geometry)) {
      geometry = now;
      const int columns = geometry.size.ws_col;
      const int rows = geometry.size.ws_row;
      layout = layout_terminal(
          columns, rows,
          half_cell_aspect(columns, rows, geometry.size.ws_xpixel, geometry.size.ws_ypixel));
      wanted = CellGrid(columns, rows);
      shown = CellGrid(columns, rows);
      output = reset_and_clear_sequence;
      redraw = true;
    }
    snapshot_video_memory(frame);
    snapshot_dac_registers(dac);
    if (redraw || frame != shown_frame || dac != shown_dac) {
      compose_terminal_cells(frame, dac, layout, glyphs, wanted);
      encode_cell_changes(wanted, shown, output);
      shown_frame = frame;
      shown_dac = dac;
      redraw = false;
    }
    if (!output.empty()) {
      if (!write_frame(fd, output)) break;
      output.clear();
    }
    lock.lock();
    stop_changed.wait_for(lock, refresh_interval, [] { return stop_requested; });
  }
}

}  // namespace

bool open_terminal_display() {
  // The display thread's handle is shared with close_terminal_display, which a signal's
  // thread may call at any moment: both hold close_mutex while they touch it.
  std::lock_guard opening(close_mutex);
  if (display_thread.joinable()) return true;
  if (::isatty(STDOUT_FILENO) != 1) return false;
  const int fd = open_display_output();
  if (fd < 0) return false;
  if (!enter_display_screen()) {
    ::close(fd);
    return false;
  }
  try {
    std::lock_guard lock(stop_mutex);
    stop_requested = false;
    display_thread = start_display_thread([fd] {
      show_frames(fd);
      ::close(fd);
    });
  } catch (const std::system_error&) {
    leave_display_screen();
    ::close(fd);
    return false;
  }
  return true;
}

void close_terminal_display() noexcept {
  std::lock_guard closing(close_mutex);
  if (display_thread.joinable()) {
    {
      std::lock_guard lock(stop_mutex);
      stop_requested = true;
    }
    stop_changed.notify_all();
    display_thread.join();
  }
  leave_display_screen();
}

}  // namespace quorlane
