// The end of a run of --jobs: the copies' check against the copy alone, the lines and the
// report.
#include "app/jobs/jobs_outcome.h"

#include <algorithm>

#include "app/jobs/jobs_summary.h"
#include "app/jobs/processor_order.h"
#include "app/run/benchmark_run.h"
#include "app/run/run_history.h"
#include "app/run/series_report.h"
#include "app/run/series_summary.h"
#include "benchmark/jobs_figures.h"
#include "platform/files/output_failures.h"

namespace quorlane {
namespace {

// Judges the copies' results once they have ended and, only if every copy matches the copy alone,
// turns them into figures, closing lines and a report. jobs_end compares the first counted pass of
// each copy, then feeds the spans to jobs_figures and the processors' places to the count of cores
// and sharing copies. One ReportedJobs gathers these for the summary line, the warnings and the
// report. Each outcome must hold at least one counted pass, since front() is read without a test.
std::string copy_difference(const CopyOutcome& alone, const CopyOutcome& copy, int count) {
  const std::string what = what_differs(alone.series.counted.front(), copy.series.counted.front());
  if (what.empty()) return {};
  return "quorlane: copy " + std::to_string(copy.number) + " of " + std::to_string(count) +
         " (pid " + std::to_string(copy.pid) + ") did not draw what the copy alone drew: " + what +
         "; this is a fault of quorlane, and the run is void\n";
}

// What the report keeps of a copy but its spans and place: its usage summed, its totals and
// digest.
ReportedCopy copy_of(const CopyOutcome& copy) {
  ReportedCopy reported;
  reported.copy = copy.number;
  reported.processor = copy.processor;
  // Starts as a known zero so that passes can add to it. One pass without a steal figure empties
  // it for good, as the loop tests the sum too: passes of 0.1, none and 0.2 give none, not a
  // partial 0.3.
  reported.steal_seconds = 0.0;
  for (const MeasuredPass& pass : copy.series.counted) {
    reported.user_seconds += pass.usage.user_seconds;
    reported.system_seconds += pass.usage.system_seconds;
    reported.involuntary_context_switches += pass.usage.involuntary_context_switches;
    if (reported.steal_seconds && pass.usage.steal_seconds) {
      *reported.steal_seconds += *pass.usage.steal_seconds;
    } else {
      reported.steal_seconds.reset();
    }
  }
  // Totals and digest come from the first pass alone, the one that copy_difference compares; only
  // the usage is a sum over the passes.
  const MeasuredPass& first = copy.series.counted.front();
  reported.totals = first.result.totals;
  reported.drawing_digest = first.drawing_digest;
  return reported;
}

}  // namespace

JobsEnd jobs_end(RunPlan& plan, const CopyOutcome& alone,
                 const std::vector<CopyOutcome>& together) {
  const int count = static_cast<int>(together.size());
  // The check precedes every figure: the first copy that differs returns here, so no report is
  // written and nothing enters the history.
  for (const CopyOutcome& copy : together) {
    if (std::string line = copy_difference(alone, copy, count); !line.empty()) {
      return {.lines = std::move(line), .exit_status = ExitStatus::own_fault};
    }
  }
  const std::vector<double> alone_spans = counted_spans(alone.series);
  std::vector<std::vector<double>> spans;
  ReportedJobs jobs{.alone_processor = alone.processor, .cores = 0, .together = {}, .figures = {}};
  // All places are gathered before any copy is ranked, because thread_rank counts lower-numbered
  // processors across the whole list. Ranked while the list fills, a copy on processor 4 could
  // miss a later one on its sibling 0 and be counted as a second core.
  std::vector<ProcessorPlace> places;
  for (const CopyOutcome& copy : together) {
    if (copy.processor) places.push_back(processor_place(*copy.processor));
  }
  for (const CopyOutcome& copy : together) {
    spans.push_back(counted_spans(copy.series));
    ReportedCopy reported = copy_of(copy);
    reported.monotonic_seconds = spans.back();
    if (copy.processor) {
      const ProcessorPlace place = processor_place(*copy.processor);
      // A place of -1 is unknown and is not passed on, so the report never shows it as a package
      // or core number.
      if (place.package >= 0) reported.package = place.package;
      if (place.core >= 0) reported.core = place.core;
      reported.thread = thread_rank(place, places);
    }
    // A copy unpinned, or on a core's first thread, counts a core of its own.
    if (reported.thread == 0) ++jobs.cores;
    jobs.together.push_back(std::move(reported));
  }
  int sharing = 0;  // copies on a core with another copy
  // Both copies of a pair count. With copies on 0, 1 and 4, where 0 and 4 are siblings, sharing is
  // 2 while cores is 2 as well. A place is not compared with itself, and a copy without a
  // processor has no entry here.
  for (const ProcessorPlace& place : places) {
    sharing += std::count_if(places.begin(), places.end(), [&](const ProcessorPlace& other) {
                 return other.processor != place.processor && same_core(place, other);
               }) > 0;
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
  end.lines += jobs_summary_line(jobs.figures, {.cores = jobs.cores, .sharing = sharing});
  JobsFacts copies_facts{.copies = {}, .scaling = jobs.figures.scaling};
  for (const CopyOutcome& copy : together) {
    CopyFacts facts{.copy = copy.number, .spans = counted_spans(copy.series), .usage = {}};
    for (const MeasuredPass& pass : copy.series.counted)
      facts.usage.push_back(pass.usage);
    copies_facts.copies.push_back(std::move(facts));
  }
  // The series is the copy alone's; the other copies' spans and usage reach the warnings only
  // through copies_facts, which is moved from here.
  const std::vector<Warning> warnings =
      series_warnings(plan, alone.series, std::move(copies_facts));
  for (const Warning& warning : warnings)
    end.lines += warning_line(warning);
  // The report takes the finished warnings and figures, so it comes last; the history gets an
  // entry only when a report's text comes back.
  if (const std::optional<std::string> report =
          write_series_report(plan, alone.series, warnings, jobs)) {
    record_in_history(*report);
  }
  return end;
}

}  // namespace quorlane
