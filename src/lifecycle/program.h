// Start-up and termination: what the program takes over before the benchmark's first step
// and gives back after its last.
#pragma once

#include <cstdint>

namespace quorlane {

// What start-up found and decided, read by the text output, the key wait and termination.
struct StartupState {
  bool input_redirected = false;   // standard input is not a terminal
  bool output_redirected = false;  // standard output is not the console
};

inline StartupState startup_state;
inline std::uint8_t exit_code = 0;
inline std::uint16_t pending_error = 0;  // the error being reported, 0 while there is none

// Start-up in its fixed order, then run_benchmark; does not return.
[[noreturn]] void start_program();

// The benchmark's last step: pending_error := 0, then terminate_program.
[[noreturn]] void end_program();

// Gives back everything taken over, in a fixed order, and ends the process with exit_code.
// Runs once, whatever calls it.
[[noreturn]] void terminate_program();

// The error report's first step: pending_error := n, exit_code := 255. False when a report
// or the termination is already under way, in which case the caller must not report again.
bool begin_error_report(std::uint16_t error_number) noexcept;

// Ends the program at once at the host's request (the window closed, SIGTERM, SIGHUP), from
// any thread: the screen and the terminal are given back, then the process ends with
// `exit_status`.
inline constexpr int exit_status_window_closed = 130;
[[noreturn]] void end_at_host_request(int exit_status) noexcept;

// Ends the process from inside a termination that was interrupted (an error raised, or a
// fault trapped, while the machine was being given back): finishes giving back the screen
// and ends with the exit code already set.
[[noreturn]] void finish_interrupted_termination() noexcept;

}  // namespace quorlane
