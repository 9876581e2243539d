// A run of many passes on this host: warm-up passes, then counted ones, each from the machine
// as start-up found it, each checked to have drawn what the first drew; a fixed number of
// them, or as many as the median's interval needs; stopped early by Ctrl-C.
#pragma once

#include <string>

#include "benchmark/pass_series.h"

namespace quorlane {

// One pass of the benchmark from the machine as it stands (run_benchmark), with the thread's
// usage read before and after it, then the digest of its frame: all outside the measured span.
MeasuredPass measure_pass();

// What the series tells as it goes, besides the run status: before each pass (from 1, the
// warm-ups first), with the counted passes so far; and once after the last.
struct SeriesObserver {
  void (*before_pass)(const PassPlan& plan, int pass, const PassSeries& so_far) = nullptr;
  void (*after_series)() = nullptr;
};

// Runs the plan's passes (SeriesCourse): before each, the run status shows it (from 1, the
// warm-ups first) and the observer is told; before each but the first, reset_machine puts the
// machine back as start-up found it; then `measure` measures it. A pass whose digest or totals
// differ from the first's ends the program: standard output written out, one line on standard
// error once the screen has been given back (closing_lines.h), ExitStatus::own_fault.
// After each pass but the last of the plan, an interrupt (interrupt_requested) ends the
// series, marked not complete; an automatic plan ends once its interval is narrow enough.
PassSeries run_pass_series(const PassPlan& plan, MeasuredPass (*measure)() = measure_pass,
                           SeriesObserver observer = {});

// The line that tells how `pass` differs from `first`; empty when it does not.
std::string pass_difference(int pass, const MeasuredPass& first, const MeasuredPass& other);

}  // namespace quorlane
