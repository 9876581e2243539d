// What a report holds of a series of passes, whichever host ran it: the passes, the one
// sitting that ran them, the totals and digest of the first, and the run's shape as its plan
// gave it. Each host adds what it knows of itself: where the run was shown, its name, the
// build, the host and the warnings.
#pragma once

#include <optional>

#include "benchmark/pass_series.h"
#include "benchmark/pass_usage.h"
#include "report/run_report.h"

namespace quorlane {

// What the host read of what the series used: each pass's thread, and the process that ran it.
struct SeriesUsage {
  bool passes = false;  // false: the passes have no usage in the report
  std::optional<ProcessUsage> process;
};

// The report of `series`, run as `plan` asked, with what the host read of its `usage`: all but
// the display, the label, the version, the build, the host and the warnings, which the host
// fills in.
RunReport measured_report(const PassPlan& plan, const PassSeries& series, const SeriesUsage& usage);

}  // namespace quorlane
