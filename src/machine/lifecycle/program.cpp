// start_program, end_program and terminate_program.
#include "machine/lifecycle/program.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "machine/errors/runtime_error.h"
#include "machine/instrumentation.h"
#include "machine/keys/key_wait.h"
#include "machine/numeric/random.h"
#include "machine/platform.h"
#include "machine/screen/screen.h"
#include "machine/screen/text_grid.h"
#include "machine/screen/text_state.h"
#include "machine/screen/video_memory.h"
#include "machine/text/standard_output.h"
#include "machine/text/text_output.h"

namespace quorlane {
namespace {

bool terminating = false;

// The busy pause before the prompt waits for a key: 200 x 1000 passes.
constexpr int prompt_pause_passes = 200 * 1000;

void show_error_prompt() {
  host::enter_key_input_mode();
  write_output("\r\n");
  write_output(message_text(message_prompt));
  flush_output();
  for (volatile int pass = 0; pass < prompt_pause_passes;) {
    pass = pass + 1;
  }
  host::flush_type_ahead();
  host::read_one_key();
  host::flush_type_ahead();
  write_output("\r\n");
  flush_output();
}

// The trap leaves the faulting operation for good; only its last noted call site is known.
void on_arithmetic_fault(std::uint16_t error_number) {
  raise_runtime_error(error_number, noted_call_site());
}

// The trapped body: the program's sequence, which returns when it is done, then the end.
void run_entered_program() {
  entered_program.run(entered_program.context);
  end_program();
}

}  // namespace

std::string_view no87_message() {
  const char* no87 = std::getenv("NO87");
  if (no87 == nullptr) return {};
  std::string_view value = no87;
  value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
  return value;
}

void reset_machine_state() noexcept {
  reset_screen_state();
  fill_video_bytes(0, video_size + 1, 0);
  load_dac_registers({});
  blank_text_rows(0, text_grid_rows - 1);
  text_cursor = TextCursor{};
  text_window = TextWindow{};
  redirect_column = 1;
  random_state = random_initial_state;
  instrumentation = Instrumentation{};
}

void start_program(ProgramEntry program) {
  // The DOS version check, the trimming of the memory block and the far heap have no form on
  // this host: the process has the memory the kernel gives it.
  entered_program = program;
  program.reset_machine();

  // The coprocessor emulator has no form here either; NO87 keeps its message, written out at
  // once so that it comes before anything a display shows.
  if (const std::string_view message = no87_message(); !message.empty()) {
    write_output(message);
    write_output("\r\n");
    flush_output();
  }
  host::establish_arithmetic_settings();
  arithmetic_faults_by_flags = exception_flags_available && !host::arithmetic_faults_trap();
  host::take_over_machine();

  const host::ConsoleState console = host::console_state();
  startup_state.input_redirected = !console.input_is_terminal;
  startup_state.output_redirected = !console.output_is_console;

  host::establish_arithmetic_settings();
  attach_key_observer();
  host::enter_key_input_mode();
  host::run_trapping_faults(run_entered_program, on_arithmetic_fault);
}

void end_program() {
  // A fault in the sequence's last operation has no later call site to be found at.
  if (arithmetic_faults_by_flags) raise_flagged_arithmetic_fault();
  pending_error = 0;
  terminate_program();
}

void terminate_program() {
  if (terminating) host::end_process(exit_code);
  terminating = true;
  if (pending_error != 0) {
    tell_final_screen();
    host::error_report_begins();
    flush_output();
    if (!startup_state.input_redirected && !startup_state.output_redirected) show_error_prompt();
  }
  flush_output();
  detach_key_observer();
  host::end_process(exit_code);
}

void raise_runtime_error(std::uint16_t error_number, CallSite site) {
  // A second error while the first is being reported: the end already under way finishes.
  if (terminating) host::end_process(exit_code);
  pending_error = error_number;
  exit_code = ExitStatus::error_report;
  host::establish_arithmetic_settings();
  write_output(format_report_line(error_number, site).view());
  terminate_program();
}

}  // namespace quorlane
