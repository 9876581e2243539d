// The summary of a run's counted passes that is shown once the screen has been given back, in
// the manner of hyperfine.
#pragma once

#include <string>

#include "benchmark/statistics.h"

namespace quorlane {

// "1.2031 s ± 0.0061 s (median ± MAD), min 1.1953 s, max 1.2813 s, 10 runs" and a line break:
// the monotonic spans' median and median absolute deviation, their range and their count, in
// seconds to four places.
std::string series_summary_line(const SpanStatistics& monotonic_seconds);

}  // namespace quorlane
