// The terminal's termios settings and screen buffer, taken over at start and given back.
#include "platform/console/tty.h"

#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/process/termination.h"

namespace quorlane {
namespace {

// What standard input and standard output were at start. Written once, by start-up, before
// any other thread or signal handler runs; read afterwards, signal handlers included.
struct RecordedSettings {
  bool recorded = false;
  termios settings{};
};
RecordedSettings startup_input;
RecordedSettings startup_output;
std::atomic<bool> terminal_recorded{false};
std::atomic<bool> key_input_mode_entered{false};

// The terminal display's screen and the writes of its frames. Once `display_output_closed`
// is set, no new write begins; giving the screen back then waits for the writes still under
// way, so that its own sequence never lands inside one of theirs.
std::atomic<bool> display_screen_entered{false};
std::atomic<bool> display_output_closed{false};
std::atomic<int> display_writers{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

constexpr char enter_screen_sequence[] = "\x1b[?1049h\x1b[?25l";
// A CAN first ends any escape sequence that a write cut short had begun; then the colours,
// the cursor and the normal screen come back, the screen with the cursor where it was.
constexpr char leave_screen_sequence[] = "\x18\x1b[0m\x1b[?25h\x1b[?1049l";

// A display write ends within milliseconds (its output is non-blocking); a terminal that
// does not drain is not waited for longer than this.
constexpr int writer_wait_limit_ms = 200;

bool write_all(int fd, const char* bytes, std::size_t count) noexcept {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

void sleep_one_millisecond() noexcept {
  const timespec pause{0, 1'000'000};
  ::nanosleep(&pause, nullptr);
}

void record(int fd, RecordedSettings& recorded) noexcept {
  recorded.recorded = ::isatty(fd) == 1 && ::tcgetattr(fd, &recorded.settings) == 0;
}

void put_back(int fd, const RecordedSettings& recorded) noexcept {
  if (recorded.recorded) ::tcsetattr(fd, TCSANOW, &recorded.settings);
}

}  // namespace

bool standard_input_is_terminal() noexcept {
  return ::isatty(STDIN_FILENO) == 1;
}

bool standard_output_is_terminal() noexcept {
  return ::isatty(STDOUT_FILENO) == 1;
}

void record_startup_terminal() noexcept {
  if (terminal_recorded.load(std::memory_order_acquire)) return;
  record(STDIN_FILENO, startup_input);
  record(STDOUT_FILENO, startup_output);
  terminal_recorded.store(true, std::memory_order_release);
  register_give_back(restore_startup_terminal);
}

void enter_key_input_mode() noexcept {
  record_startup_terminal();
  if (!startup_input.recorded || key_input_mode_entered.exchange(true)) return;
  termios settings = startup_input.settings;
  // No line editing, echo or signal keys, and no output flow control either: Ctrl-S would
  // otherwise stop the display's output until Ctrl-Q, and every key is a key.
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

void restore_startup_terminal() noexcept {
  leave_display_screen();
  if (!terminal_recorded.load(std::memory_order_acquire)) return;
  // TCSANOW, not TCSAFLUSH: the keys typed meanwhile stay queued for whatever reads next.
  put_back(STDOUT_FILENO, startup_output);
  put_back(STDIN_FILENO, startup_input);
  key_input_mode_entered.store(false);
}

bool enter_display_screen() noexcept {
  if (display_output_closed.load() || ::isatty(STDOUT_FILENO) != 1) return false;
  if (display_screen_entered.load()) return true;
  if (!write_all(STDOUT_FILENO, enter_screen_sequence, sizeof enter_screen_sequence - 1)) {
    return false;
  }
  display_screen_entered.store(true);
  return true;
}

void leave_display_screen() noexcept {
  display_output_closed.store(true);
  for (int waited = 0; display_writers.load() > 0 && waited < writer_wait_limit_ms; ++waited) {
    sleep_one_millisecond();
  }
  if (display_screen_entered.exchange(false)) {
    write_all(STDOUT_FILENO, leave_screen_sequence, sizeof leave_screen_sequence - 1);
  }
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
