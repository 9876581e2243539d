// The summary of a run's counted passes that is shown once the screen has been given back, in
// the manner of hyperfine.
#pragma once

#include <span>
#include <string>
#include <vector>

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

// "3 sittings: 1.2031 s (median of their medians), min 1.1990 s, max 1.2313 s, their standard
// deviation 1.42 % of their mean" and a line break, of sittings whose medians are `medians`;
// "2 of 3 sittings (stopped by Ctrl-C): ..." for sittings that Ctrl-C stopped before the
// `planned`; the standard deviation only of more than one.
std::string sittings_summary_line(std::span<const double> medians, int planned, bool complete);

// The fewest passes whose median has a 95 % interval, as the lines say where there are fewer.
int fewest_for_an_interval();

}  // namespace quorlane
