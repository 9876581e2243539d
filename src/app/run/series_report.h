// The --report of a run of passes: what was measured, put together with what the host and the
// build can tell about themselves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/run/pass_series.h"
#include "app/run/run_plan.h"
#include "app/run/run_warnings.h"
#include "report/report_file.h"

namespace quorlane {

// The report of `series`, run as `plan` asked, on the chosen display, with the warnings that it
// gave.
RunReport series_report(const RunPlan& plan, const PassSeries& series,
                        const std::vector<Warning>& warnings);

// Writes series_report to the --report file, when one was asked for and a pass was counted; a
// failure is told at the end (note_output_failure). Outside every measured span. A run of
// --jobs adds its copies (`series` is then the copy alone's). A run of --sittings gives its
// `sittings` (`series` is then every sitting's passes in order); otherwise this process's
// series is the one sitting. The report's text, where the plan wants it recorded in the history
// (record_in_history, run_history.h), once the run's own closing lines are told.
std::optional<std::string> write_series_report(
    RunPlan& plan, const PassSeries& series, const std::vector<Warning>& warnings,
    const std::optional<ReportedJobs>& jobs = std::nullopt,
    const std::vector<ReportedSitting>& sittings = {});

}  // namespace quorlane
