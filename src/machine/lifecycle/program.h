// Start-up and termination: what the program takes over before the benchmark's first step
// and gives back after its last.
#pragma once

#include <cstdint>

#include "machine/startup_state.h"

namespace quorlane {

inline std::uint8_t exit_code = 0;
inline std::uint16_t pending_error = 0;  // the error being reported, 0 while there is none

// The program that start-up enters: its variables set to zero first, then its sequence, which
// ends through end_program or an error report and so never returns.
struct ProgramEntry {
  void (*reset_variables)() = nullptr;
  void (*run)() = nullptr;
};

// Start-up in its fixed order, then the program; does not return.
[[noreturn]] void start_program(ProgramEntry program);

// The program's last step: no error is pending, and terminate_program ends it with exit_code.
[[noreturn]] void end_program();

// The prompt after an error report, where one is due; then everything taken over is given
// back and the process ends with exit_code. Runs once: a second call ends the process at once.
[[noreturn]] void terminate_program();

}  // namespace quorlane
