// The host as the emulated machine sees it: the few services that the machine's operations
// call. The platform layer provides them on Linux; the machine's tests link a fake instead.
// Every call is made from the benchmark's thread unless it says otherwise.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/exit_status.h"

namespace quorlane::host {

// --- Start-up and the end ------------------------------------------------------------------

// What start-up takes over from the host: the signals of a run, the arithmetic fault trap and
// the terminal as it was found. Called once, before anything else is changed.
void take_over_machine();

struct ConsoleState {
  bool input_is_terminal = false;  // keys can be read from standard input
  // Standard output is a terminal, whatever the display: the text goes into the frame, shown
  // or not, and never to standard output as lines.
  bool output_is_console = false;
};
ConsoleState console_state();

// Runs `body`, which ends the process itself, with arithmetic faults trapped. A fault leaves
// the faulting operation for good and calls `on_fault` with its error number, 6 or 11, from
// ordinary code on this thread.
[[noreturn]] void run_trapping_faults(void (*body)(), void (*on_fault)(std::uint16_t error));

// Round to nearest, ties to even; invalid operation, division by zero and overflow trap
// where the processor can trap them. Clears any pending exception flag first.
void establish_arithmetic_settings();
// Whether those faults trap here; where they do not, the machine looks at the flags.
bool arithmetic_faults_trap();

// Gives back everything the host took over and ends the process with `status`. Whatever
// standard output holds must have been written out before.
[[noreturn]] void end_process(ExitStatus status);

// --- Screen --------------------------------------------------------------------------------

// The switch to the 256-colour screen: brings up the chosen display, which from then on shows
// video memory, the colour registers and the text grid as they change. False, with nothing
// changed, when the display cannot be brought up (the 256-colour mode is not offered).
bool bring_up_display();

// An error report is about to be written: the screen is kept as it stands, and a display that
// would hide standard output steps aside so that the report and its prompt stay readable.
void error_report_begins();

// --- Keyboard ------------------------------------------------------------------------------

// Keys as they go down, not as lines: no echo, no line editing, no signal keys.
void enter_key_input_mode();

// The final wait begins: notes what the keyboard holds, so that only later keys count, and
// keeps the screen as it stands. False when there is no keyboard at all.
bool begin_key_wait();
// Hands every key that went down since the last look to report_key_event, then pauses for a
// few milliseconds. A display's own thread may report keys in between.
void poll_key_wait();

// The error prompt: empties the type-ahead; then waits for one key and consumes it.
void flush_type_ahead();
void read_one_key();

// --- Clock and standard output -------------------------------------------------------------

struct TimeOfDay {
  std::uint8_t hour = 0;  // 0 ... 23
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;  // 0 ... 99
};
TimeOfDay time_of_day();

// Seconds on a clock that never goes back, for measurements beside the time of day.
double monotonic_seconds();

// Writes bytes to standard output, all of them or, where it has gone away, none.
void write_standard_output(std::string_view bytes);

}  // namespace quorlane::host
