// start_program, end_program and terminate_program on a Linux host.
#include "lifecycle/program.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "benchmark/workload.h"
#include "graphics/screen.h"
#include "lifecycle/runtime_error.h"
#include "numeric/key_wait.h"
#include "platform/arithmetic.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/screenshot.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace quorlane {
namespace {

// 0 while running, 1 once an error report has begun, 2 once termination has begun. Moves
// only forward, so a second error or a fault inside the give-back cannot start either again.
std::atomic<int> termination_stage{0};

// The screen and the terminal are given back once, whichever thread gets there first (the
// program's own termination, a closed window, SIGTERM or SIGHUP); a second caller waits
// until the first has finished.
std::mutex give_back_mutex;
bool screen_given_back = false;

// The busy pause before the prompt waits for a key: 200 x 1000 passes.
constexpr int prompt_pause_passes = 200 * 1000;

void on_arithmetic_fault(int error_number) {
  raise_runtime_error(static_cast<std::uint16_t>(error_number), noted_call_site());
}

[[noreturn]] void on_host_end_request(int exit_status) {
  end_at_host_request(exit_status);
}

[[noreturn]] void on_display_closed() {
  end_at_host_request(exit_status_window_closed);
}

void give_back_screen() noexcept {
  std::lock_guard<std::mutex> lock(give_back_mutex);
  if (screen_given_back) return;
  screen_given_back = true;
  give_back_display();
  restore_startup_terminal();
}

void show_error_prompt() {
  // The key is read without echo and without waiting for a line end.
  enter_key_input_mode();
  write_output("\r\n");
  write_output(message_text(message_prompt));
  flush_output();
  for (volatile int pass = 0; pass < prompt_pause_passes;) {
    pass = pass + 1;
  }
  flush_type_ahead();
  read_one_key();
  flush_type_ahead();
  write_output("\r\n");
  flush_output();
}

}  // namespace

void start_program() {
  // The DOS version check and the trimming of the memory block have no form on this host:
  // the process has the memory the kernel gives it.
  reset_program_variables();
  reset_screen_state();

  // The coprocessor emulator has no form here either; NO87 keeps its message.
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

  // Ctrl-C and its kin, and a closed output, do not interrupt the run; SIGTERM and SIGHUP
  // end it with the screen given back. Before any other thread starts, so all inherit it.
  take_over_signals(on_host_end_request);
  set_display_closed_handler(on_display_closed);

  // The screen found at start: the terminal's settings, before anything changes them. The
  // program has no far heap to take.
  record_startup_terminal();

  startup_state.input_redirected = !standard_input_is_terminal();
  startup_state.output_redirected = !(standard_output_is_terminal() && display_shows_screen());

  establish_arithmetic_settings();

  // The keyboard observer; at a terminal, keys arrive as bytes with the signal keys off.
  attach_key_observer(observe_key_event);
  if (chosen_display() != DisplayKind::window) enter_key_input_mode();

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

  // The frame as it stands: nothing draws after the final wait or the error report. (The
  // final wait has taken it already after a complete run.)
  take_screenshot_if_requested();
  if (pending_error != 0) {
    // The terminal display shows the picture on the alternate screen; the report and the
    // prompt go to the normal screen, where they stay readable after the end.
    if (chosen_display() == DisplayKind::terminal) give_back_display();
    flush_output();
    if (!startup_state.input_redirected && !startup_state.output_redirected) show_error_prompt();
  }
  flush_output();
  // The screen found at start comes back (a window closes, the terminal leaves the
  // alternate screen), then the terminal's settings.
  detach_key_observer();
  give_back_screen();
  give_back_signals();
  remove_arithmetic_fault_handler();
  mask_arithmetic_traps();
  exit_process(exit_code);
}

void finish_interrupted_termination() noexcept {
  give_back_screen();
  exit_process(exit_code);
}

void end_at_host_request(int exit_status) noexcept {
  termination_stage.store(2);
  give_back_screen();
  // Another thread may be writing to the output buffer: what it holds is dropped.
  exit_process_without_flush(exit_status);
}

}  // namespace quorlane
