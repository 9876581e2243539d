// A report of nothing but its passes' monotonic spans, run in one sitting: what a test of
// the comparison gives it.
#pragma once

#include <vector>

#include "report/run_report.h"

namespace quorlane::testing {

inline RunReport spans_report(const std::vector<double>& spans, int format = 2) {
  RunReport report;
  report.format = format;
  for (const double seconds : spans)
    report.passes.emplace_back().result.monotonic_seconds = seconds;
  report.sittings = {{.started_at = "",
                      .load_average = std::nullopt,
                      .passes = static_cast<int>(spans.size()),
                      .usage = std::nullopt}};
  return report;
}

}  // namespace quorlane::testing
