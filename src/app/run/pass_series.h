// A run of many passes: warm-up passes, then counted ones, each from the machine as start-up
// found it, each checked to have drawn what the first drew; a fixed number of them, or as many
// as the median's interval needs; stopped early by Ctrl-C.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "benchmark/run_result.h"
#include "platform/process/thread_usage.h"

namespace quorlane {

struct PassPlan {
  int warmup_passes = 0;   // run first, not counted
  int counted_passes = 1;  // at least 1; when automatic, the most that are run
  // Automatic: the counted passes end, after at least min_counted_passes, once the median's
  // 95 % interval lies within +-precision (a fraction) of the median.
  bool automatic = false;
  int min_counted_passes = 1;
  double precision = 0;

  int most_passes() const noexcept { return warmup_passes + counted_passes; }
};

// One pass as measured, with a fingerprint of the frame it left (report_file.h's digest) and
// what the thread that ran it used meanwhile.
struct MeasuredPass {
  RunResult result;
  std::string drawing_digest;
  PassUsage usage;
};

struct PassSeries {
  std::string started_at;              // when the first pass began, utc_timestamp
  std::optional<double> load_average;  // the 1-minute load average just before it
  std::vector<MeasuredPass> counted;   // the counted passes, in order
  bool complete = true;                // false: Ctrl-C stopped it before its plan was done
};

// A pass that drew other than the first is a fault of the program, not of the machine it ran
// on: the run ends with this status (EX_SOFTWARE).
inline constexpr int exit_status_passes_differ = 70;

// One pass of the benchmark from the machine as it stands (run_benchmark), with the thread's
// usage read before and after it, then the digest of its frame: all outside the measured span.
MeasuredPass measure_pass();

// What the series tells as it goes, besides the run status: before each pass (from 1, the
// warm-ups first), with the counted passes so far; and once after the last.
struct SeriesObserver {
  void (*before_pass)(const PassPlan& plan, int pass, const PassSeries& so_far) = nullptr;
  void (*after_series)() = nullptr;
};

// Runs the plan's passes: before each, the run status shows it (from 1, the warm-ups first)
// and the observer is told; before each but the first, reset_machine puts the machine back as
// start-up found it; then `measure` measures it. A pass whose digest or totals differ from the
// first's ends the program: standard output written out, one line on standard error once the
// screen has been given back (closing_lines.h), exit status 70. After each pass but the last
// of the plan, an interrupt (interrupt_requested) ends the series, marked not complete; an
// automatic plan ends once its interval is narrow enough.
PassSeries run_pass_series(const PassPlan& plan, MeasuredPass (*measure)() = measure_pass,
                           SeriesObserver observer = {});

// What in `other` differs from `first` ("its drawing's digest differs (... against ...)"): the
// digest first, then each total; empty when nothing does.
std::string what_differs(const MeasuredPass& first, const MeasuredPass& other);

// The line that tells how `pass` differs from `first`; empty when it does not.
std::string pass_difference(int pass, const MeasuredPass& first, const MeasuredPass& other);

// The monotonic spans of the counted passes, in order.
std::vector<double> counted_spans(const PassSeries& series);

}  // namespace quorlane
