// A series of passes as bookkeeping alone: which pass comes next and whether it counts, that
// each draws what the first drew, and when the series is done. The host measures each pass
// and does what goes around it (the status it shows, the machine's reset, Ctrl-C).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "benchmark/pass_readings.h"
#include "benchmark/pass_usage.h"
#include "benchmark/run_result.h"

namespace quorlane {

// The passes a series is planned to run, as --warmup and --runs ask for them.
struct PassPlan {
  int warmup_runs = 0;  // run first, not counted
  int runs = 1;         // counted; at least 1; when automatic, the most that are run
  // Automatic: the counted passes end, after at least min_runs, once the median's 95 %
  // interval lies within +-precision (a fraction) of the median.
  bool automatic = false;
  int min_runs = 1;
  double precision = 0;

  int most_passes() const noexcept { return warmup_runs + runs; }
};

// One pass as measured, with a fingerprint of the frame it left (a digest; none where the host
// takes none) and what the thread that ran it used meanwhile.
struct MeasuredPass {
  RunResult result;
  std::string drawing_digest;
  PassUsage usage;
  // The processor around it, read outside its span; none where the pass was carried back from
  // the process of a copy of --jobs, which keeps its readings.
  std::optional<PassReadings> readings{};
};

struct PassSeries {
  std::string started_at;                  // when the first pass began, as the host tells it
  std::optional<double> load_average;      // the 1-minute load average just before it
  std::optional<double> end_load_average;  // and just after the last pass
  std::vector<MeasuredPass> counted;       // the counted passes, in order
  bool complete = true;                    // false: stopped before its plan was done
};

// The course of one series: the host asks for the next pass, measures it and hands it over,
// until the series is done. A plan of one pass takes one pass and is done.
class SeriesCourse {
 public:
  explicit SeriesCourse(const PassPlan& plan);

  const PassPlan& plan() const noexcept { return plan_; }
  // The pass to measure next, from 1, the warm-ups first.
  int next_pass() const noexcept { return taken_ + 1; }
  // Whether the series is done: its plan's last pass taken, an automatic plan's interval
  // narrow enough, a stop, or a pass that drew otherwise.
  bool done() const noexcept { return done_; }
  // The series so far; the host fills in when it began.
  PassSeries& series() noexcept { return series_; }

  // Takes the next pass as measured: counted once the warm-ups are over. Every pass after the
  // first must have drawn what the first drew: one that did not is not taken, the series is
  // done, and what differs is returned (what_differs); otherwise nothing is.
  std::string take(MeasuredPass pass);

  // Ends a series before its plan's last pass (Ctrl-C after the pass under way), marked not
  // complete; after the plan's last pass, or a difference, there is nothing left to stop.
  void stop() noexcept;

 private:
  bool precise_enough() const;

  PassPlan plan_;
  PassSeries series_;
  MeasuredPass first_;
  int taken_ = 0;
  bool done_ = false;
  bool differed_ = false;
};

// What in `other` differs from `first` ("its drawing's digest differs (... against ...)"): the
// digest first, then each total; empty when nothing does. Time is not what must repeat.
std::string what_differs(const MeasuredPass& first, const MeasuredPass& other);

// An automatic series ends once the median's 95 % interval has lain within its precision at
// this many successive counts of passes, each of them at least the plan's min_runs: one count
// alone is often a lucky narrow draw, and a series that stops at it claims more than it holds.
inline constexpr int precision_held_counts = 3;

// Whether `spans` (the counted passes, in order) have come that far: for each of the last
// precision_held_counts counts k, k >= min_runs and the interval of the first k passes lies
// within +-precision of their median.
bool precision_has_held(std::span<const double> spans, int min_runs, double precision);

// The monotonic spans of the counted passes, in order.
std::vector<double> counted_spans(const PassSeries& series);

}  // namespace quorlane
