// The run as the options ask for it.
#include "platform/host/benchmark_run.h"

#include <vector>

#include "benchmark/presentation.h"
#include "benchmark/statistics.h"
#include "machine/platform.h"
#include "platform/console/closing_lines.h"
#include "platform/display/run_status.h"
#include "platform/host/options.h"
#include "platform/host/pass_series.h"
#include "platform/host/result_after_end.h"
#include "platform/host/series_report.h"
#include "platform/host/series_summary.h"
#include "platform/process/arithmetic.h"

namespace quorlane {
namespace {

// One pass has no spread to speak of, so with fewer than two counted passes no summary line is
// added; warm-up passes are not counted here.
void note_summary(const PassSeries& series) {
  if (series.counted.size() < 2) return;
  // Lives until the function returns, so it covers the statistics and the wording of the line
  // alike.
  ArithmeticTrapsMasked masked;
  std::vector<double> spans;
  for (const MeasuredPass& pass : series.counted)
    spans.push_back(pass.result.monotonic_seconds);
  if (const std::optional<SpanStatistics> statistics = span_statistics(spans)) {
    add_closing_line(series_summary_line(*statistics));
  }
}

}  // namespace

// The series must hold at least one counted pass, since its last one is read twice without a
// check.
void run_benchmark_passes() {
  const PassPlan plan{.warmup_passes = host_options.warmup_runs,
                      .counted_passes = host_options.runs};
  const PassSeries series = run_pass_series(plan);
  keep_series_report(series);
  note_summary(series);
  // The last result, to stay on the terminal once a screen that showed it is given back.
  if (host::console_state().output_is_console) keep_result_after_end(series.counted.back().result);
  // Warm-up passes count too: --warmup=2 --runs=5 gives 7, used below as both the current pass and
  // the total, so the status stands at the last pass.
  const int pass_count = plan.warmup_passes + plan.counted_passes;
  set_run_status({.phase = RunStatus::Phase::waiting,
                  .pass = pass_count,
                  .pass_count = pass_count,
                  .warmup_count = plan.warmup_passes,
                  .result_text = series.counted.back().result.text});
  wait_after_result();
}

}  // namespace quorlane
