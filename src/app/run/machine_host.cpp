// The machine's host on Linux: each service of machine/platform.h, put together from the
// platform's pieces.
#include <unistd.h>

#include "app/run/final_wait_status.h"
#include "app/run/result_after_end.h"
#include "app/run/screenshot_once.h"
#include "benchmark/exit_status.h"
#include "machine/platform.h"
#include "machine/text/standard_output.h"
#include "platform/console/bounded_write.h"
#include "platform/console/closing_lines.h"
#include "platform/console/standard_output.h"
#include "platform/console/tty.h"
#include "platform/display/display.h"
#include "platform/files/output_file.h"
#include "platform/process/arithmetic.h"
#include "platform/process/host_clock.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// An end that stopped the benchmark's thread writes out what that thread's standard output
// held, up to its last whole line, within this bound.
constexpr int unwritten_output_bound_ms = 500;

void write_out_unwritten_lines() noexcept {
  if (!benchmark_thread_at_rest()) return;
  std::string_view unwritten;
  if (!standard_output_write_interrupted(unwritten)) unwritten = unwritten_output();
  const std::size_t last_line_end = unwritten.rfind('\n');
  if (last_line_end == std::string_view::npos) return;
  write_within(STDOUT_FILENO, unwritten.data(), last_line_end + 1, unwritten_output_bound_ms);
}

}  // namespace

namespace host {

void take_over_machine() {
  // First, so that their steps run last, once the screen is back: what the run had written,
  // then the output files' temporaries removed, then the closing lines.
  take_over_closing_lines();
  take_over_output_files();
  register_give_back(write_out_unwritten_lines);
  install_arithmetic_fault_trap();
  // Before any other thread is started, so that every thread inherits the signal mask.
  take_over_signals();
  record_startup_terminal();
}

ConsoleState console_state() {
  return {.input_is_terminal = standard_input_is_terminal() && standard_input_in_foreground(),
          .output_is_console = standard_output_is_terminal()};
}

void run_trapping_faults(void (*body)(), void (*on_fault)(std::uint16_t error)) {
  quorlane::run_trapping_faults(body, on_fault);
}

void establish_arithmetic_settings() {
  quorlane::establish_arithmetic_settings();
}

bool arithmetic_faults_trap() {
  return arithmetic_traps_available();
}

void end_process(int exit_code) {
  // A complete run whose output file could not be written: the result was shown all the same.
  quorlane::end_process(
      exit_code == exit_status_complete && output_file_failed() ? exit_status_failure : exit_code);
}

bool bring_up_display() {
  return quorlane::bring_up_display();
}

void error_report_begins() {
  take_screenshot_once();
  if (chosen_display().covers_standard_output()) give_back_display();
}

void enter_key_input_mode() {
  if (chosen_display().reads_keys_from_terminal()) quorlane::enter_key_input_mode();
}

bool begin_key_wait() {
  DisplayBackend& display = chosen_display();
  const bool keyboard = display.keyboard_present();
  if (keyboard) display.begin_key_wait();
  // The wait has begun: a key that goes down while the screenshot is written ends it, so
  // once the screenshot exists every later key counts. Only then does the status say that the
  // run is done and that a key ends it.
  take_screenshot_once();
  show_final_wait_status();
  return keyboard;
}

void poll_key_wait() {
  chosen_display().poll_keys();
}

void flush_type_ahead() {
  chosen_display().flush_type_ahead();
}

void read_one_key() {
  chosen_display().read_one_key();
}

TimeOfDay time_of_day() {
  return system_time_of_day();
}

double monotonic_seconds() {
  return monotonic_clock_seconds();
}

void write_standard_output(std::string_view bytes) {
  write_to_standard_output(bytes);
}

}  // namespace host

}  // namespace quorlane
