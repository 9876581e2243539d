// The sittings of a report as compare reads them: the one place that says where they come from.
#pragma once

#include <vector>

#include "benchmark/sitting_interval.h"
#include "report/report_reader.h"

namespace quorlane {

// The report's sittings, each the seconds of its counted passes in order. A report that tells
// no sittings apart is one sitting of all its passes.
std::vector<Sitting> sittings_of(const ReadReport& report);

}  // namespace quorlane
