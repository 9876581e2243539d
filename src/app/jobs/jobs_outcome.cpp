// The end of a run of --jobs: the copies' check against the copy alone, the lines and the
// report.
#include "app/jobs/jobs_outcome.h"

#include "app/jobs/jobs_summary.h"
#include "app/run/benchmark_run.h"
#include "app/run/series_report.h"
#include "app/run/series_summary.h"
#include "benchmark/jobs_figures.h"
#include "platform/files/output_failures.h"

namespace quorlane {
namespace {

std::string copy_difference(const CopyOutcome& alone, const CopyOutcome& copy, int count) {
  const std::string what = what_differs(alone.series.counted.front(), copy.series.counted.front());
  if (what.empty()) return {};
  return "quorlane: copy " + std::to_string(copy.number) + " of " + std::to_string(count) +
         " (pid " + std::to_string(copy.pid) + ") did not draw what the copy alone drew: " + what +
         "; this is a fault of quorlane, and the run is void\n";
}

}  // namespace

JobsEnd jobs_end(RunPlan& plan, const CopyOutcome& alone,
                 const std::vector<CopyOutcome>& together) {
  const int count = static_cast<int>(together.size());
  for (const CopyOutcome& copy : together) {
    if (std::string line = copy_difference(alone, copy, count); !line.empty()) {
      return {.lines = std::move(line), .exit_status = ExitStatus::own_fault};
    }
  }
  const std::vector<double> alone_spans = counted_spans(alone.series);
  std::vector<std::vector<double>> spans;
  ReportedJobs jobs{.alone_processor = alone.processor, .together = {}, .figures = {}};
  for (const CopyOutcome& copy : together) {
    spans.push_back(counted_spans(copy.series));
    jobs.together.push_back(
        {.copy = copy.number, .processor = copy.processor, .monotonic_seconds = spans.back()});
  }
  jobs.figures =
      jobs_figures(alone_spans, spans, alone.series.counted.front().result.totals.points_plotted);

  JobsEnd end;
  const PassPlan& passes = plan.passes;
  if (alone_spans.size() > 1) {
    end.lines += series_summary_line(alone_spans, {.planned_passes = passes.runs,
                                                   .automatic = passes.automatic,
                                                   .precision = passes.precision,
                                                   .complete = true});
  }
  end.lines += jobs_summary_line(jobs.figures);
  JobsFacts copies_facts{.copies = {}, .scaling = jobs.figures.scaling};
  for (const CopyOutcome& copy : together) {
    CopyFacts facts{.copy = copy.number, .spans = counted_spans(copy.series), .usage = {}};
    for (const MeasuredPass& pass : copy.series.counted)
      facts.usage.push_back(pass.usage);
    copies_facts.copies.push_back(std::move(facts));
  }
  const std::vector<Warning> warnings =
      series_warnings(plan, alone.series, std::move(copies_facts));
  for (const Warning& warning : warnings)
    end.lines += warning_line(warning);
  write_series_report(plan, alone.series, warnings, jobs);
  return end;
}

}  // namespace quorlane
