// Start-up and termination: what the program takes over before the benchmark's first step
// and gives back after its last.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/exit_status.h"
#include "machine/program_entry.h"
#include "machine/startup_state.h"

namespace quorlane {

inline ExitStatus exit_code = ExitStatus::complete;
inline std::uint16_t pending_error = 0;  // the error being reported, 0 while there is none

// The message that start-up writes first when NO87 is set: its value after leading blanks, or
// nothing.
std::string_view no87_message();

// Start-up in its fixed order, then `program`: the whole machine put back as start-up finds it
// (the machine's own state and the program's variables), then the program's sequence, then
// end_program; an error report ends it sooner. Does not return.
[[noreturn]] void start_program(ProgramEntry program);

// Puts the machine's own state back as start-up found it: video memory cleared (the display
// shows that), the colour registers at 0, the screen record and palette of mode 0, the text
// grid blanked, the text cursor and window, the column of redirected text, the generator at
// its initial state, and the pass's instrumentation at zero. What start-up took over from the
// host (the console, the arithmetic settings, the key observer) stays as it is, and so does
// anything still buffered for standard output. The program's variables are the program's own:
// its ProgramEntry::reset_machine sets them to zero beside this.
void reset_machine_state() noexcept;

// The program's last step: no error is pending, and terminate_program ends it with exit_code.
[[noreturn]] void end_program();

// The prompt after an error report, where one is due; then everything taken over is given
// back and the process ends with exit_code. Runs once: a second call ends the process at once.
[[noreturn]] void terminate_program();

}  // namespace quorlane
