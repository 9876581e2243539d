// The report's facts, gathered from the series, the options, the display, the build and the
// host.
#include "app/run/series_report.h"

#include <optional>
#include <string>

#include "machine/text/standard_output.h"
#include "platform/console/tty.h"
#include "platform/display/display.h"
#include "platform/facts/build_info.h"
#include "platform/facts/host_info.h"
#include "platform/facts/machine_facts.h"
#include "platform/files/report_output.h"
#include "platform/process/arithmetic.h"
#include "platform/process/thread_usage.h"
#include "report/measured_report.h"

namespace quorlane {

RunReport series_report(const RunPlan& plan, const PassSeries& series,
                        const std::vector<Warning>& warnings) {
  RunReport report =
      measured_report(plan.passes, series, {.passes = true, .process = read_process_usage()});
  report.build = reported_build();
  report.version = report.build.version;
  const std::string display = chosen_display().name();
  const char* terminal_graphics = shown_terminal_graphics();
  report.run.display = display;
  if (terminal_graphics) report.run.terminal_graphics = terminal_graphics;
  if (display == "window") report.run.scale = plan.scale_factor;
  report.run.output_is_terminal = standard_output_is_terminal();
  report.run.label = plan.label.empty() ? host_name() : plan.label;
  report.run.display_facts = shown_display_facts();
  std::vector<PassReadings> readings;
  for (const MeasuredPass& pass : series.counted) {
    if (pass.readings) readings.push_back(*pass.readings);
  }
  report.host = gather_host_info();
  if (std::optional<NamedFact> temperature = series_temperature(readings)) {
    report.host.facts.push_back(std::move(*temperature));
  }
  for (const Warning& warning : warnings)
    report.warnings.push_back({.code = std::string(warning.code), .message = warning.message});
  return report;
}

std::optional<std::string> write_series_report(RunPlan& plan, const PassSeries& series,
                                               const std::vector<Warning>& warnings,
                                               const std::optional<ReportedJobs>& jobs,
                                               const std::vector<ReportedSitting>& sittings) {
  if ((!plan.report.wanted() && !plan.history) || series.counted.empty()) return std::nullopt;
  // A report written into standard output comes after the transcript.
  flush_output();
  ArithmeticTrapsMasked masked;
  std::string reason;
  std::optional<std::string> text;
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
    text = report_file_text(report, reason);
  } catch (...) {
    reason = "out of memory";
  }
  if (plan.report.wanted() && !(text && plan.report.write(*text, reason))) {
    note_output_failure("report", plan.report.path(), reason);
  }
  return plan.history ? text : std::nullopt;
}

}  // namespace quorlane
