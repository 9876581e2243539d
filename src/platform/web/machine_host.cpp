// The machine's host in a web page's worker or under Node: each service of machine/platform.h
// from the page's imports and WASI. Nothing here traps or has exception flags; the machine's
// explicit checks find the arithmetic faults.
#include <unistd.h>

#include <cfenv>
#include <cstdlib>
#include <string_view>

#include "machine/exit_status.h"
#include "machine/keys/key_wait.h"
#include "machine/platform.h"
#include "machine/screen/video_memory.h"
#include "platform/web/page_imports.h"

namespace quorlane {
namespace {

// The key count as last seen: keys up to it are no longer news.
std::uint32_t keys_seen = 0;

// The final wait looks at the keyboard this often.
constexpr std::uint32_t key_poll_milliseconds = 5;
}  // namespace

namespace host {

void take_over_machine() {}

ConsoleState console_state() {
  const std::uint32_t state = page::console_state();
  return {.input_is_terminal = (state & page::has_keyboard) != 0,
          .output_is_console = (state & page::shows_screen) != 0};
}

void run_trapping_faults(void (*body)(), void (*)(std::uint16_t)) {
  body();
  // The sequence ends the program itself; one that returned has ended as well.
  end_process(ExitStatus::complete);
}

void establish_arithmetic_settings() {
  std::fesetround(FE_TONEAREST);
}

bool arithmetic_faults_trap() {
  return false;
}

void end_process(ExitStatus status) {
  std::_Exit(status.code());
}

bool bring_up_display() {
  page::display_up(video_memory, dac_registers);
  return true;
}

void error_report_begins() {
  page::error_report_begins();
}

void enter_key_input_mode() {}

bool begin_key_wait() {
  if ((page::console_state() & page::has_keyboard) == 0) return false;
  keys_seen = page::key_count();
  return true;
}

void poll_key_wait() {
  const std::uint32_t count = page::wait_for_keys(keys_seen, key_poll_milliseconds);
  // A key or a tap of the page has no scan code of its own: each is a space going down and up.
  for (; keys_seen != count; ++keys_seen) {
    report_key_event(scan_space, {});
    report_key_event(scan_space | scan_break_bit, {});
  }
}

void flush_type_ahead() {
  keys_seen = page::key_count();
}

void read_one_key() {
  const std::uint32_t before = keys_seen;
  while (keys_seen == before)
    keys_seen = page::wait_for_keys(before, 1000);
}

TimeOfDay time_of_day() {
  const std::uint32_t packed = page::time_of_day();
  return {.hour = static_cast<std::uint8_t>(packed >> 24),
          .minute = static_cast<std::uint8_t>(packed >> 16),
          .second = static_cast<std::uint8_t>(packed >> 8),
          .hundredths = static_cast<std::uint8_t>(packed)};
}

double monotonic_seconds() {
  return page::monotonic_seconds();
}

void write_standard_output(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace host

}  // namespace quorlane
