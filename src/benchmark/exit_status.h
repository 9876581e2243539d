// The statuses the program ends with, each defined here once; every end, native or web, names
// its status from this list.
#pragma once

namespace quorlane {

// A complete run, and --help or --version written.
inline constexpr int exit_status_complete = 0;
// The run completed but an output file could not be written (the result was shown all the
// same); --help or --version could not be written; the copies of --jobs could not be started.
inline constexpr int exit_status_failure = 1;
// A refused option: nothing ran.
inline constexpr int exit_status_refused = 2;
// A fault of the program's own, not of the machine it ran on, which voids the run: a pass that
// drew other than the first, a copy of --jobs that ended without handing over its passes
// (EX_SOFTWARE).
inline constexpr int exit_status_own_fault = 70;
// After a run-time error report: the machine's own exit code for it (machine/lifecycle).
inline constexpr int exit_status_error_report = 255;

// Ended by the signal numbered `signal_number`, as a shell tells it.
constexpr int exit_status_ended_by(int signal_number) noexcept {
  return 128 + signal_number;
}
// Ctrl-C, which stopped a series of passes or ended a run of --jobs: 128 + SIGINT.
inline constexpr int exit_status_interrupted = exit_status_ended_by(2);
// The window closed, or its display lost, before the final wait.
inline constexpr int exit_status_window_closed = exit_status_interrupted;

}  // namespace quorlane
