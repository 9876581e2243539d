// The display's screen: its sequences composed once, entered and left, and its writes counted
// so that leaving never lands inside one.
#include "platform/console/display_screen.h"

#include <fcntl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>
#include <string_view>

#include "platform/console/bounded_write.h"

namespace quorlane {
namespace {

// Where the display's output could not have a file description of its own, standard output's
// own is made non-blocking, and its flags before are given back at the end.
std::atomic<int> shared_output_flags{-1};

// Set when the terminal was taken over again after a stop: the display draws all anew.
std::atomic<bool> redraw_requested{false};
// The terminal display's screen and the writes of its frames. Once `display_output_closed`
// is set, no new write begins; giving the screen back then waits for the writes still under
// way, so that its own sequence never lands inside one of theirs.
std::atomic<bool> display_screen_entered{false};
std::atomic<bool> display_output_closed{false};
std::atomic<int> display_writers{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// The sequences that enter and leave the display screen, put together once, on entering, in
// buffers of their own: leaving, in a signal handler too, only writes them.
struct FixedSequence {
  std::array<char, 256> bytes{};
  std::size_t size = 0;
};
FixedSequence enter_screen_sequence;
FixedSequence leave_screen_sequence;
// The farewell, written before the leave sequence: filled once, then its size published.
FixedSequence farewell_sequence;
std::atomic<std::size_t> farewell_size{0};
std::atomic<bool> farewell_set{false};
TerminalSequences entered_terminal_sequences;
bool entered_terminal_described = false;

// A display write ends within milliseconds (its output is non-blocking); a terminal that
// does not drain is not waited for longer than this.
constexpr int writer_wait_limit_ms = 200;
// The give-back sequence is written within this bound; where the terminal has not taken it
// whole by then (it stopped reading with its queue full of frames), the frames still queued
// are thrown away and the sequence is written again within the same bound, so that it is what
// the terminal reads first when it reads again.
constexpr int give_back_write_bound_ms = 100;
// A terminal that does not take the few bytes of entering within this is no display.
constexpr int entering_write_bound_ms = 1000;

// Writes the farewell and the leave sequence, bounded (see give_back_write_bound_ms). The
// sequence begins with a CAN, which ends whatever a write cut short: written twice it does
// no harm. Async-signal-safe.
void write_leave_sequence() noexcept {
  std::array<char, 2 * 256> bytes{};
  const std::size_t farewell = std::min(farewell_size.load(), farewell_sequence.bytes.size());
  std::copy_n(farewell_sequence.bytes.begin(), farewell, bytes.begin());
  std::copy_n(leave_screen_sequence.bytes.begin(), leave_screen_sequence.size,
              bytes.begin() + static_cast<std::ptrdiff_t>(farewell));
  const std::size_t size = farewell + leave_screen_sequence.size;
  if (write_within(STDOUT_FILENO, bytes.data(), size, give_back_write_bound_ms) == size) return;
  ::tcflush(STDOUT_FILENO, TCOFLUSH);
  write_within(STDOUT_FILENO, bytes.data(), size, give_back_write_bound_ms);
}

void sleep_one_millisecond() noexcept {
  const timespec pause{0, 1'000'000};
  ::nanosleep(&pause, nullptr);
}

bool compose(FixedSequence& sequence, std::initializer_list<std::string_view> parts) noexcept {
  std::size_t size = 0;
  for (const std::string_view part : parts) {
    if (part.size() > sequence.bytes.size() - size) return false;
    std::copy(part.begin(), part.end(), sequence.bytes.begin() + static_cast<std::ptrdiff_t>(size));
    size += part.size();
  }
  sequence.size = size;
  return true;
}

bool compose_screen_sequences(const TerminalSequences& terminal) noexcept {
  // A CAN first ends any escape sequence that a write cut short had begun; then the colours
  // come back, the display's screen is cleared with the cursor home, and the cursor and the
  // normal screen come back, the screen with the cursor where it was. The clearing is for the
  // terminals that keep one screen (GNU screen with its default "altscreen off", the Linux
  // console): there the picture goes, and what is written next starts on a clean line.
  return compose(enter_screen_sequence, {terminal.enter_alternate_screen, terminal.hide_cursor}) &&
         compose(leave_screen_sequence, {"\x18", terminal.reset_attributes, terminal.clear,
                                         terminal.show_cursor, terminal.leave_alternate_screen});
}

// Once, on the thread that enters the screen: $TERM's sequences for the screen and for the
// frames drawn on it.
void describe_entered_terminal() noexcept {
  if (entered_terminal_described) return;
  entered_terminal_described = true;
  try {
    TerminalSequences described = read_terminal_description().sequences;
    entered_terminal_sequences = std::move(described);
  } catch (...) {
    // Out of memory: the standard sequences stay.
  }
  if (!compose_screen_sequences(entered_terminal_sequences)) {
    // Sequences longer than the buffers are no description to trust.
    entered_terminal_sequences = TerminalSequences{};
    compose_screen_sequences(entered_terminal_sequences);
  }
}

}  // namespace

void leave_display_screen_after_crash() noexcept {
  // No waiting for the display's writes: the thread that crashed may be the one writing. The
  // sequence's CAN ends whatever escape sequence a write was in the middle of.
  display_output_closed.store(true);
  if (display_screen_entered.exchange(false)) write_leave_sequence();
}

void enter_display_screen_again() noexcept {
  if (display_screen_entered.load() && begin_display_output()) {
    write_within(STDOUT_FILENO, enter_screen_sequence.bytes.data(), enter_screen_sequence.size,
                 give_back_write_bound_ms);
    end_display_output();
    redraw_requested.store(true);
  }
}

void give_back_display_output() noexcept {
  const int flags = shared_output_flags.exchange(-1);
  if (flags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, flags);
}

bool take_redraw_request() noexcept {
  return redraw_requested.exchange(false);
}

int open_display_output() noexcept {
  const int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && ::isatty(fd) == 1) return fd;
  if (fd >= 0) ::close(fd);
  // The terminal cannot be opened again (a terminal that another user owns): standard
  // output's own description is made non-blocking until the end.
  const int shared = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (shared < 0) return -1;
  const int flags = ::fcntl(shared, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
    int unset = -1;
    if (shared_output_flags.compare_exchange_strong(unset, flags)) {
      ::fcntl(shared, F_SETFL, flags | O_NONBLOCK);
    }
  }
  return shared;
}

bool enter_display_screen() noexcept {
  if (::isatty(STDOUT_FILENO) != 1) return false;
  // Described first: the reading of a file then does not stand between the look at
  // `display_output_closed` and the writing.
  describe_entered_terminal();
  if (display_screen_entered.load()) return true;
  // Written as one of the display's writes, with the screen marked entered first: a give-back
  // on another thread then either comes before it (and nothing is entered) or waits for the
  // write and leaves the screen after it.
  if (!begin_display_output()) return false;
  display_screen_entered.store(true);
  const bool written =
      write_within(STDOUT_FILENO, enter_screen_sequence.bytes.data(), enter_screen_sequence.size,
                   entering_write_bound_ms) == enter_screen_sequence.size;
  end_display_output();
  return written;
}

void leave_display_screen() noexcept {
  display_output_closed.store(true);
  for (int waited = 0; display_writers.load() > 0 && waited < writer_wait_limit_ms; ++waited) {
    sleep_one_millisecond();
  }
  if (display_screen_entered.exchange(false)) write_leave_sequence();
}

bool set_display_farewell(std::string_view bytes) noexcept {
  if (bytes.size() + 1 > farewell_sequence.bytes.size() || farewell_set.exchange(true)) {
    return false;
  }
  compose(farewell_sequence, {"\x18", bytes});
  farewell_size.store(farewell_sequence.size);
  return true;
}

const TerminalSequences& display_sequences() noexcept {
  return entered_terminal_sequences;
}

bool begin_display_output() noexcept {
  // The count goes up before the flag is looked at, and the flag is set before the count is
  // looked at: one of the two sides always sees the other (both sequentially consistent).
  display_writers.fetch_add(1);
  if (display_output_closed.load()) {
    display_writers.fetch_sub(1);
    return false;
  }
  return true;
}

void end_display_output() noexcept {
  display_writers.fetch_sub(1);
}

}  // namespace quorlane
