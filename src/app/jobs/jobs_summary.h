// The line that sums up a run of --jobs once the copies have ended, beside the summary of the
// copy alone's passes, in the same manner.
#pragma once

#include <string>

#include "benchmark/jobs_figures.h"

namespace quorlane {

// "4 copies: 3.77 x the copy alone (95 % interval 3.70 to 3.85), 94.3 % of linear; 150.8
// million points/s, each copy's own summed; 1.8013 s a pass alone; the slowest, copy 3, 1.9100
// s a pass (95 % interval 1.9000 s to 1.9300 s)" and a line break. Where the scaling has no
// interval (fewer than 6 passes), what it takes is said instead; where the slowest copy's
// median has none, nothing is.
std::string jobs_summary_line(const JobsFigures& figures);

}  // namespace quorlane
