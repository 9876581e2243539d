// The report's facts, gathered from the series, the options, the display, the build and the
// host.
#include "app/run/series_report.h"

#include <string>

#include "benchmark/statistics.h"

#include "machine/text/standard_output.h"
#include "platform/console/tty.h"
#include "platform/display/display.h"
#include "platform/facts/build_info.h"
#include "platform/facts/host_info.h"
#include "platform/facts/machine_facts.h"
#include "platform/files/report_output.h"
#include "platform/process/arithmetic.h"

namespace quorlane {

// Puts a finished series together as a report and writes it where one is wanted.
// write_series_report decides whether there is anything to write, sends the transcript ahead, has
// series_report gather the facts, adds the copies of --jobs, and hands the result to the file
// writer. series_report takes its arguments as const and also copes with an empty series, whose
// totals and digest then keep their defaults.
RunReport series_report(const RunPlan& plan, const PassSeries& series,
                        const std::vector<Warning>& warnings) {
  RunReport report;
  report.build = reported_build();
  report.version = report.build.version;
  report.started_at = series.started_at;
  const std::string display = chosen_display().name();
  const char* terminal_graphics = shown_terminal_graphics();
  // What did not bear on the run is left empty instead of giving a default: the scale without a
  // window, the precision without --runs=auto. The precision reached is worked out from the spans
  // either way.
  report.run = ReportedRun{
      .passes = static_cast<int>(series.counted.size()),
      .warmup_passes = plan.passes.warmup_runs,
      .display = display,
      .terminal_graphics =
          terminal_graphics ? std::optional<std::string>(terminal_graphics) : std::nullopt,
      .scale = display == "window" ? std::optional<int>(plan.scale_factor) : std::nullopt,
      .output_is_terminal = standard_output_is_terminal(),
      .label = plan.label.empty() ? host_name() : plan.label,
      .complete = series.complete,
      .automatic = plan.passes.automatic,
      .precision = plan.passes.automatic ? std::optional(plan.passes.precision) : std::nullopt,
      .precision_reached = relative_half_width(counted_spans(series)),
      .load_average = series.load_average,
      .display_facts = shown_display_facts(),
  };
  // Passes without readings are skipped here, so this list can be shorter than report.passes and
  // its positions need not match.
  std::vector<PassReadings> readings;
  for (const MeasuredPass& pass : series.counted) {
    report.passes.push_back(
        {.result = pass.result, .usage = pass.usage, .readings = pass.readings});
    if (pass.readings) readings.push_back(*pass.readings);
  }
  // front() needs at least one pass; the first one's totals and digest stand for the whole series.
  if (!series.counted.empty()) {
    report.totals = series.counted.front().result.totals;
    report.drawing_digest = series.counted.front().drawing_digest;
  }
  report.host = gather_host_info();
  // This must follow the assignment of report.host, which would otherwise replace the fact added
  // here.
  if (std::optional<NamedFact> temperature = series_temperature(readings)) {
    report.host.facts.push_back(std::move(*temperature));
  }
  // The warning's code is only a view, so the report takes its own copy of the text.
  for (const Warning& warning : warnings)
    report.warnings.push_back({.code = std::string(warning.code), .message = warning.message});
  return report;
}

void write_series_report(RunPlan& plan, const PassSeries& series,
                         const std::vector<Warning>& warnings,
                         const std::optional<ReportedJobs>& jobs) {
  if (!plan.report.wanted() || series.counted.empty()) return;
  // A report written into standard output comes after the transcript.
  flush_output();
  ArithmeticTrapsMasked masked;
  std::string reason;
  bool written = false;
  try {
    RunReport report = series_report(plan, series, warnings);
    if (jobs) {
      // The copies' standard output was /dev/null, whatever the lead's is.
      report.run.output_is_terminal = false;
      report.jobs = jobs;
    }
    written = write_report_file(plan.report, report, reason);
  } catch (...) {
    reason = "out of memory";
  }
  // A false return from the writer and an exception on the way both end here, so a failed report
  // is noted and does not throw into the caller.
  if (!written) note_output_failure("report", plan.report.path(), reason);
}

}  // namespace quorlane
