// The summary of a run's counted passes that is shown once the screen has been given back, in
// the manner of hyperfine.
#pragma once

#include <span>
#include <string>

namespace quorlane {

// How the series went, besides its spans.
struct SeriesEnd {
  int planned_passes = 1;  // the counted passes planned; with --runs=auto, the most
  bool automatic = false;  // --runs=auto
  double precision = 0;    // what it asked for, a fraction of the median
  bool complete = true;    // false: stopped by Ctrl-C
};

// "1.2031 s (median; 95 % interval 1.1990 s to 1.2100 s), min 1.1953 s, max 1.2813 s, 10 runs"
// and a line break: the monotonic spans' median and the distribution-free 95 % interval of it
// (or that there are too few runs for one), their range and their count, in seconds to four
// places; then how an automatic series ended (the precision reached) and a stop.
std::string series_summary_line(std::span<const double> spans, const SeriesEnd& end);

// The fewest passes whose median has a 95 % interval, as the lines say where there are fewer.
int fewest_for_an_interval();

}  // namespace quorlane
