// The measured part of a report, from the series as the host ran it.
#include "report/measured_report.h"

#include "benchmark/statistics.h"

namespace quorlane {

RunReport measured_report(const PassPlan& plan, const PassSeries& series,
                          const SeriesUsage& usage) {
  RunReport report;
  report.started_at = series.started_at;
  const int passes = static_cast<int>(series.counted.size());
  report.run.passes = passes;
  report.run.warmup_passes = plan.warmup_runs;
  report.run.complete = series.complete;
  report.run.automatic = plan.automatic;
  report.run.precision = plan.automatic ? std::optional(plan.precision) : std::nullopt;
  report.run.precision_reached = relative_half_width(counted_spans(series));
  report.run.load_average = series.load_average;
  for (const MeasuredPass& pass : series.counted) {
    report.passes.push_back(
        {.result = pass.result, .usage = usage.passes ? std::optional(pass.usage) : std::nullopt,
         .readings = pass.readings});
  }
  // The process that ran the series: the run's one sitting.
  report.sittings = {{.started_at = series.started_at,
                      .load_average = series.load_average,
                      .passes = passes,
                      .usage = usage.process}};
  if (!series.counted.empty()) {
    report.totals = series.counted.front().result.totals;
    report.drawing_digest = series.counted.front().drawing_digest;
  }
  return report;
}

}  // namespace quorlane
