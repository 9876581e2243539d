// A run's report recorded in the history once its passes are over, and the run set against
// the earlier runs of this machine, build and work.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorlane {

// How many of the latest like runs a run is compared with.
inline constexpr int compared_history_runs = 5;

// The line that tells how a run of `passes` differs from the earlier like runs, whose passes
// are `earlier` (one list a run): its median against the median of all their passes, by the
// ratio's 95 % interval that compare gives. None where the interval holds 1 (no measurable
// difference), where there are no earlier runs, or where either side is too short for one.
std::optional<std::string> history_difference_line(std::span<const double> passes,
                                                   const std::vector<std::vector<double>>& earlier);

// Records `report_text` (as --report writes it) in the history, and adds a closing line where
// the run differs from the latest like runs there. Where the history cannot be written (no
// folder for it, corrupt, locked past its timeout, read-only, full, or newer than this build),
// one closing line says so; the exit status stays as it is, and the history as it was.
void record_in_history(const std::string& report_text) noexcept;

}  // namespace quorlane
