// Bytes arriving on a terminal as keys going down.
#include "platform/console/keyboard.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "platform/console/late_answers.h"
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

// The terminal's input queue takes this much in non-canonical mode. A queue that holds more
// than this less room for a few keys when the wait begins is emptied: no key could be seen.
constexpr int input_queue_capacity = 4095;
constexpr int room_kept_for_keys = 256;
// A terminal that keeps sending is read no longer than this.
constexpr std::size_t max_discarded_bytes = 1 << 20;
// Polls of an empty queue, a millisecond apart, before it counts as empty.
constexpr int settle_polls = 10;

void pause_between_reads() noexcept {
  const timespec pause{0, 1'000'000};
  ::nanosleep(&pause, nullptr);
}

// An ESC with nothing after it for this long was the Escape key.
constexpr long escape_key_wait_ns = 50'000'000;

// Set when the display's queries were not all answered within their bound.
std::atomic<bool> late_answers_expected{false};
LateAnswerFilter late_answer_filter;
int polls_holding_escape = 0;

void discard_queued_input() noexcept {
  char bytes[4096];
  std::size_t discarded = 0;
  // A full queue leaves the rest of what was sent in the terminal's buffer before it, which
  // moves up a moment after the queue is read: the queue counts as empty only once it has
  // stayed so for a few polls.
  for (int quiet_polls = 0; quiet_polls < settle_polls && discarded < max_discarded_bytes;) {
    const int queued = queued_input_bytes();
    if (queued == 0) {
      ++quiet_polls;
      pause_between_reads();
      continue;
    }
    quiet_polls = 0;
    // No more than the queue holds: the read cannot wait.
    const std::size_t wanted = std::min(sizeof bytes, static_cast<std::size_t>(queued));
    const ssize_t count = ::read(STDIN_FILENO, bytes, wanted);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    discarded += static_cast<std::size_t>(count);
  }
}

// With answers still to come, what arrives is read and sorted: answers are dropped, and the
// rest are keys (read, so no longer queued for the shell: the price of a terminal that
// answered late).
void poll_keys_among_answers() noexcept {
  char bytes[256];
  ssize_t count = 0;
  const int queued = queued_input_bytes();
  if (queued > 0) {
    const std::size_t wanted = std::min(sizeof bytes, static_cast<std::size_t>(queued));
    count = ::read(STDIN_FILENO, bytes, wanted);
    if (count < 0 && errno != EINTR && errno != EAGAIN) {
      // Not to be read (a run in the background): the bytes are counted instead, as keys.
      late_answers_expected.store(false);
      return;
    }
    polls_holding_escape = 0;
  }
  std::size_t key_count = 0;
  try {
    std::string keys;
    for (ssize_t i = 0; i < count; ++i)
      late_answer_filter.take(bytes[i], keys);
    if (queued <= 0 && late_answer_filter.holding() &&
        ++polls_holding_escape * key_poll_interval_ns >= escape_key_wait_ns) {
      late_answer_filter.flush(keys);
    }
    key_count = keys.size();
  } catch (...) {
    key_count = count > 0 ? 1 : 0;  // out of memory: whatever came is a key
  }
  for (std::size_t i = 0; i < key_count; ++i) {
    report_key_event(scan_terminal_byte, ShiftState{});
  }
}

}  // namespace

bool terminal_keyboard_present() noexcept {
  // A terminal whose foreground is another job gives its keys to that job.
  return standard_input_is_terminal() && standard_input_in_foreground();
}

void expect_late_terminal_answers() noexcept {
  late_answers_expected.store(true);
}

void begin_terminal_key_wait() noexcept {
  // Left there, late answers would end the wait though nobody pressed a key, and a full queue
  // would take no key at all.
  if (late_answers_expected.load() ||
      queued_input_bytes() > input_queue_capacity - room_kept_for_keys) {
    discard_queued_input();
  }
  queued_at_last_look = queued_input_bytes();
}

void poll_terminal_keys() noexcept {
  if (late_answers_expected.load()) {
    poll_keys_among_answers();
    pause_for_key_poll();
    return;
  }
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
