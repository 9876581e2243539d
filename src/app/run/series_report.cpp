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
#include "platform/files/report_output.h"
#include "platform/process/arithmetic.h"
#include "platform/process/thread_usage.h"

namespace quorlane {

RunReport series_report(const RunPlan& plan, const PassSeries& series,
                        const std::vector<Warning>& warnings) {
  RunReport report;
  report.build = reported_build();
  report.version = report.build.version;
  report.started_at = series.started_at;
  const std::string display = chosen_display().name();
  const char* terminal_graphics = shown_terminal_graphics();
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
  };
  for (const MeasuredPass& pass : series.counted)
    report.passes.push_back({.result = pass.result, .usage = pass.usage});
  if (!series.counted.empty()) {
    report.totals = series.counted.front().result.totals;
    report.drawing_digest = series.counted.front().drawing_digest;
  }
  // This process ran the series: the run's one sitting.
  report.sittings = {{.started_at = series.started_at,
                      .load_average = series.load_average,
                      .passes = static_cast<int>(series.counted.size()),
                      .usage = read_process_usage()}};
  report.host = gather_host_info();
  for (const Warning& warning : warnings)
    report.warnings.push_back({.code = std::string(warning.code), .message = warning.message});
  return report;
}

void write_series_report(RunPlan& plan, const PassSeries& series,
                         const std::vector<Warning>& warnings,
                         const std::optional<ReportedJobs>& jobs,
                         const std::vector<ReportedSitting>& sittings) {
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
      // The copy alone ran in a process of its own, whose usage the lead does not read.
      report.sittings.front().usage.reset();
    }
    if (!sittings.empty()) report.sittings = sittings;
    written = write_report_file(plan.report, report, reason);
  } catch (...) {
    reason = "out of memory";
  }
  if (!written) note_output_failure("report", plan.report.path(), reason);
}

}  // namespace quorlane
