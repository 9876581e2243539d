// The line that sums up a run of --jobs once the copies have ended, beside the summary of the
// copy alone's passes, in the same manner.
#pragma once

#include <string>

#include "benchmark/jobs_figures.h"

namespace quorlane {

// "4 copies: 3.77 x the copy alone (95 % interval 3.70 to 3.85), 94.3 % of linear; 150.8
// million points/s, each copy's own summed; 1.8013 s a pass alone; the slowest, copy 3, 1.9100
// s a pass (95 % interval 1.9000 s to 1.9300 s)", where copies shared a core "; 4 copies on 3
// cores, 2 sharing one: 125.7 % of linear against the cores", and a line break. Where the scaling
// has no interval (fewer than 6 passes), what it takes is said instead; where the slowest copy's
// median has none, nothing is.
// The cores the copies ran on, and how many copies shared one with another copy.
struct CopyCores {
  int cores = 0;
  int sharing = 0;
};

// Where copies shared a core, the line also says so, with the share of linear against the
// cores.
std::string jobs_summary_line(const JobsFigures& figures, CopyCores cores = {});

}  // namespace quorlane
