// A run of many passes: warm-up passes, then counted ones, each from the machine as start-up
// found it, each checked to have drawn what the first drew.
#pragma once

#include <string>
#include <vector>

#include "benchmark/run_report.h"

namespace quorlane {

struct PassPlan {
  int warmup_passes = 0;   // run first, not counted
  int counted_passes = 1;  // at least 1
};

// One pass as measured, with a fingerprint of the frame it left (report_file.h's digest).
struct MeasuredPass {
  RunResult result;
  std::string drawing_digest;
};

struct PassSeries {
  std::string started_at;             // when the first pass began, utc_timestamp
  std::vector<MeasuredPass> counted;  // the counted passes, in order
};

// A pass that drew other than the first is a fault of the program, not of the machine it ran
// on: the run ends with this status (EX_SOFTWARE).
inline constexpr int exit_status_passes_differ = 70;

// One pass of the benchmark from the machine as it stands (run_benchmark), then the digest of
// its frame, taken outside the measured span.
MeasuredPass measure_pass();

// Runs the plan's passes: before each, the run status shows it (from 1, the warm-ups first);
// before each but the first, reset_machine puts the machine back as start-up found it; then
// `measure` measures it. A pass whose digest or totals differ from the first's ends the
// program: standard output written out, one line on standard error once the screen has been
// given back (closing_lines.h), exit status 70.
PassSeries run_pass_series(const PassPlan& plan, MeasuredPass (*measure)() = measure_pass);

// The line that tells how `pass` differs from `first`; empty when it does not.
std::string pass_difference(int pass, const MeasuredPass& first, const MeasuredPass& other);

}  // namespace quorlane
