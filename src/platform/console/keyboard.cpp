// Bytes arriving on a terminal as keys going down.
#include "platform/console/keyboard.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/tty.h"

namespace quorlane {
namespace {

constexpr long key_poll_interval_ns = 5'000'000;

// Bytes waiting in the terminal's input queue, which nothing in the program reads.
int queued_input_bytes() noexcept {
  int count = 0;
  if (::ioctl(STDIN_FILENO, FIONREAD, &count) != 0) return 0;
  return count;
}

// What the queue held when the wait began, and at the last poll since. Used by the
// benchmark's thread only.
int queued_at_last_look = 0;

}  // namespace

bool terminal_keyboard_present() noexcept {
  // A terminal whose foreground is another job gives its keys to that job.
  return standard_input_is_terminal() && standard_input_in_foreground();
}

void begin_terminal_key_wait() noexcept {
  queued_at_last_look = queued_input_bytes();
}

void poll_terminal_keys() noexcept {
  const int queued = queued_input_bytes();
  for (int arrived = queued - queued_at_last_look; arrived > 0; --arrived) {
    report_key_event(scan_terminal_byte, ShiftState{});
  }
  queued_at_last_look = queued;
  pause_for_key_poll();
}

void flush_terminal_type_ahead() noexcept {
  ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void read_terminal_key() noexcept {
  enter_key_input_mode();
  char key = 0;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
}

void pause_for_key_poll() noexcept {
  const timespec pause{0, key_poll_interval_ns};
  ::nanosleep(&pause, nullptr);
}

}  // namespace quorlane
