// The keyboard of the host: SDL's key events in a window, bytes arriving on a terminal.
#include "platform/keyboard.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/window_display.h"

namespace quorlane {
namespace {

// Set by start-up and read by whichever thread learns of a key.
std::atomic<KeyObserver> key_observer{nullptr};

enum class KeySource { none, window, terminal };

KeySource key_source() noexcept {
  if (window_open()) return KeySource::window;
  if (standard_input_is_terminal()) return KeySource::terminal;
  return KeySource::none;
}

// Bytes waiting in the terminal's input queue, which nothing in the program reads.
int queued_input_bytes() noexcept {
  int count = 0;
  if (::ioctl(STDIN_FILENO, FIONREAD, &count) != 0) return 0;
  return count;
}

constexpr long key_poll_interval_ns = 5'000'000;

void pause_for_key_poll() noexcept {
  const timespec pause{0, key_poll_interval_ns};
  ::nanosleep(&pause, nullptr);
}

// The final wait's view of the terminal's queue: what it held when the wait began, and what
// it held at the last poll since. Used by the waiting thread only.
int queued_at_last_look = 0;

// Window presses that the error prompt has taken or thrown away (the window's type-ahead).
// Used by the thread that reports the error only.
std::uint64_t window_presses_taken = 0;

}  // namespace

void attach_key_observer(KeyObserver observer) noexcept {
  key_observer.store(observer);
}

void detach_key_observer() noexcept {
  key_observer.store(nullptr);
}

bool key_observer_attached() noexcept {
  return key_observer.load() != nullptr;
}

void report_scan_byte(std::uint8_t scan_byte, ShiftState shift) noexcept {
  if (const KeyObserver observer = key_observer.load()) observer(scan_byte, shift);
}

bool keyboard_present() noexcept {
  return key_source() != KeySource::none;
}

void begin_key_wait() noexcept {
  // The window reports its keys as they arrive, from its own thread; a terminal's keys are
  // counted from here on.
  if (key_source() == KeySource::terminal) queued_at_last_look = queued_input_bytes();
}

void poll_key_wait() noexcept {
  if (key_source() == KeySource::terminal) {
    const int queued = queued_input_bytes();
    for (int arrived = queued - queued_at_last_look; arrived > 0; --arrived) {
      report_scan_byte(scan_terminal_byte, ShiftState{});
    }
    queued_at_last_look = queued;
  }
  pause_for_key_poll();
}

void flush_type_ahead() noexcept {
  switch (key_source()) {
    case KeySource::window:
      wait_for_window_event_pass();
      window_presses_taken = window_key_presses();
      break;
    case KeySource::terminal:
      ::tcflush(STDIN_FILENO, TCIFLUSH);
      break;
    case KeySource::none:
      break;
  }
}

void read_one_key() noexcept {
  switch (key_source()) {
    case KeySource::window:
      while (window_open() && window_key_presses() <= window_presses_taken) {
        pause_for_key_poll();
      }
      ++window_presses_taken;
      break;
    case KeySource::terminal: {
      enter_key_input_mode();
      char key = 0;
      while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
      }
      break;
    }
    case KeySource::none:
      break;
  }
}

}  // namespace quorlane
