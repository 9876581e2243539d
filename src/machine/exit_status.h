// The statuses the program ends with, each defined here once. Every end, native or web, takes
// an ExitStatus, and only this header makes one: no other number can reach an exit.
#pragma once

#include <array>
#include <optional>

namespace quorlane {

class ExitStatus {
 public:
  // A complete run, and --help or --version written.
  static const ExitStatus complete;
  // The run completed but an output file could not be written (the result was shown all the
  // same); --help or --version could not be written; the copies of --jobs could not be started.
  static const ExitStatus failure;
  // A refused option: nothing ran.
  static const ExitStatus refused;
  // A fault of the program's own, not of the machine it ran on, which voids the run: a pass
  // that drew other than the first, a copy of --jobs that ended without handing over its
  // passes (EX_SOFTWARE).
  static const ExitStatus own_fault;
  // After a run-time error report: the machine's own exit code for it (machine/lifecycle).
  static const ExitStatus error_report;
  // Ctrl-C, which stopped a series of passes or ended a run of --jobs: ended_by(SIGINT).
  static const ExitStatus interrupted;
  // The window closed, or its display lost, before the final wait.
  static const ExitStatus window_closed;

  // Ended by the signal numbered `signal_number` (1 to 64), as a shell tells it.
  static constexpr ExitStatus ended_by(int signal_number) noexcept {
    return ExitStatus(signal_base + signal_number);
  }

  // The status whose number is `code`, as another process of this program ended with it; none
  // for a number that this program never ends with.
  static constexpr std::optional<ExitStatus> of_code(int code) noexcept;

  // The number the process ends with.
  constexpr int code() const noexcept { return code_; }

  friend constexpr bool operator==(ExitStatus, ExitStatus) noexcept = default;

 private:
  static constexpr int signal_base = 128;
  static constexpr int highest_signal = 64;

  explicit constexpr ExitStatus(int code) noexcept : code_(code) {}

  int code_;
};

inline constexpr ExitStatus ExitStatus::complete{0};
inline constexpr ExitStatus ExitStatus::failure{1};
inline constexpr ExitStatus ExitStatus::refused{2};
inline constexpr ExitStatus ExitStatus::own_fault{70};
inline constexpr ExitStatus ExitStatus::error_report{255};
inline constexpr ExitStatus ExitStatus::interrupted = ExitStatus::ended_by(2);
inline constexpr ExitStatus ExitStatus::window_closed = ExitStatus::interrupted;

// Every status with a number of its own, besides those of ended_by.
inline constexpr std::array named_exit_statuses = {ExitStatus::complete, ExitStatus::failure,
                                                   ExitStatus::refused, ExitStatus::own_fault,
                                                   ExitStatus::error_report};

constexpr std::optional<ExitStatus> ExitStatus::of_code(int code) noexcept {
  for (const ExitStatus status : named_exit_statuses) {
    if (status.code() == code) return status;
  }
  if (code > signal_base && code <= signal_base + highest_signal) {
    return ended_by(code - signal_base);
  }
  return std::nullopt;
}

}  // namespace quorlane
