// What a run of --jobs comes to once its copies have ended: each copy checked against the copy
// alone, the figures, the lines for standard error and the report.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "app/run/pass_series.h"
#include "app/run/run_plan.h"
#include "machine/exit_status.h"

namespace quorlane {

// A copy that handed its passes over.
struct CopyOutcome {
  int number = 1;  // from 1, among those that ran together
  pid_t pid = -1;
  std::optional<int> processor;  // where it was pinned; none where the host did not allow it
  PassSeries series;
};

// The lines for standard error and the exit status.
struct JobsEnd {
  std::string lines;
  ExitStatus exit_status = ExitStatus::complete;
};

// Checks every copy of `together` against `alone` (its digest and totals): one that differs
// ends the run with one line and ExitStatus::own_fault. Otherwise the summary of the copy
// alone's passes (where it counted more than one), the --jobs summary and the warnings, and the
// report where `plan` asks for one (a report that cannot be written is told, and the status is
// ExitStatus::failure). `plan` is the run as it was asked for.
JobsEnd jobs_end(RunPlan& plan, const CopyOutcome& alone, const std::vector<CopyOutcome>& together);

}  // namespace quorlane
