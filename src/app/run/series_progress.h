// The progress of a headless series on standard error, where that is a terminal: one line,
// rewritten in place before each pass, that tells the pass under way, the median so far and
// the time left; cleared at the end, whichever end it is. Nothing is written where standard
// error is not a terminal, nor for one pass, nor where a display shows the run's status.
#pragma once

#include <optional>
#include <string>

#include "app/run/pass_series.h"

namespace quorlane {

// Before pass `pass` of `plan`: the line, where there is to be one (SeriesObserver).
void show_series_progress(const PassPlan& plan, int pass, const PassSeries& so_far);

// After the series: the line taken away again (SeriesObserver). Also a give-back step, so
// that an end in the middle of the series takes it away too.
void clear_series_progress();

// The line's text, without the carriage return: "quorlane: pass 3 of 10, median 1.932 s,
// about 15 s left". For a warm-up pass, "(warm-up)"; for --runs=auto, the precision reached
// so far instead of the time left.
std::string series_progress_text(const PassPlan& plan, int pass, const PassSeries& so_far);

}  // namespace quorlane
