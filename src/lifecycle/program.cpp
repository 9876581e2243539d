// start_program, end_program and terminate_program on a Linux host.
#include "lifecycle/program.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "benchmark/workload.h"
#include "graphics/screen.h"
#include "lifecycle/runtime_error.h"
#include "platform/arithmetic.h"
#include "platform/display.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/screenshot.h"

namespace quorlane {
namespace {

// 0 while running, 1 once an error report has begun, 2 once termination has begun. Moves
// only forward, so a second error or a fault inside the give-back cannot start either again.
std::atomic<int> termination_stage{0};

void on_arithmetic_fault(int error_number) {
  raise_runtime_error(static_cast<std::uint16_t>(error_number), noted_call_site());
}

}  // namespace

void start_program() {
  // The DOS version check and the trimming of the memory block have no form on this host:
  // the process has the memory the kernel gives it.
  reset_program_variables();
  reset_screen_state();

  // The emulator vectors of the original have no form here; NO87 keeps its message.
  if (const char* no87 = std::getenv("NO87")) {
    std::string_view value = no87;
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    if (!value.empty()) {
      write_output(value);
      write_output("\r\n");
    }
  }
  establish_arithmetic_settings();
  install_arithmetic_fault_handler(on_arithmetic_fault);

  startup_state.input_redirected = !standard_input_is_terminal();
  startup_state.output_redirected = !(standard_output_is_terminal() && display_shows_screen());

  establish_arithmetic_settings();
  run_benchmark();
}

void end_program() {
  pending_error = 0;
  terminate_program();
}

bool begin_error_report(std::uint16_t error_number) noexcept {
  int expected = 0;
  if (!termination_stage.compare_exchange_strong(expected, 1)) return false;
  pending_error = error_number;
  exit_code = 255;
  return true;
}

void terminate_program() {
  const int stage = termination_stage.exchange(2);
  if (stage == 2) finish_interrupted_termination();

  // The screen as it stands now is the one the screenshot keeps: nothing draws after the
  // final wait or the error report.
  take_screenshot_if_requested();
  if (screen_used) give_back_display();
  mask_arithmetic_traps();
  exit_process(exit_code);
}

void finish_interrupted_termination() noexcept {
  give_back_display();
  exit_process(exit_code);
}

}  // namespace quorlane
