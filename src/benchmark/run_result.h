// What one pass of the benchmark measured: the two clock readings and the result as printed,
// the same span on the monotonic clock, and the pass's totals.
#pragma once

#include <string>

#include "machine/instrumentation.h"

namespace quorlane {

struct RunResult {
  double start_time = 0;         // the clock readings, seconds since midnight
  double end_time = 0;           //
  std::string text;              // end_time - start_time exactly as printed, e.g. " 12.33984375"
  double seconds = 0;            // its value
  double monotonic_seconds = 0;  // the same span on the monotonic clock
  RunTotals totals;
  friend bool operator==(const RunResult&, const RunResult&) = default;
};

}  // namespace quorlane
