// The report's facts, gathered from the series, the options, the display, the build and the
// host.
#include "app/run/series_report.h"

#include <string>

#include "benchmark/statistics.h"

#include "app/command_line/options.h"
#include "machine/text/standard_output.h"
#include "platform/console/tty.h"
#include "platform/display/display.h"
#include "platform/facts/build_info.h"
#include "platform/facts/host_info.h"
#include "platform/files/output_file.h"
#include "platform/process/arithmetic.h"

namespace quorlane {

// Puts the counted passes, the options, the display, the build and the host together into one
// RunReport, and writes it to the report file. The passes and the start time come from the series
// handed in, while what was asked for is read from host_options. write_series_report builds the
// report inside its own try block, so that an exception there becomes a noted output failure
// instead of ending the caller.
RunReport series_report(const PassSeries& series, const std::vector<Warning>& warnings) {
  const BuildInfo& build = build_info();
  RunReport report;
  report.version = std::string(build.version);
  report.started_at = series.started_at;
  const std::string display = chosen_display().name();
  const char* terminal_graphics = shown_terminal_graphics();
  // Fields without meaning for this run stay empty: the scale is given for the window display
  // alone, the precision asked for automatic runs alone. An empty label falls back to the host's
  // name.
  report.run = ReportedRun{
      .passes = static_cast<int>(series.counted.size()),
      .warmup_passes = host_options.warmup_runs,
      .display = display,
      .terminal_graphics =
          terminal_graphics ? std::optional<std::string>(terminal_graphics) : std::nullopt,
      .scale = display == "window" ? std::optional<int>(host_options.scale_factor) : std::nullopt,
      .output_is_terminal = standard_output_is_terminal(),
      .label = host_options.label.empty() ? host_name() : host_options.label,
      .complete = series.complete,
      .automatic = host_options.automatic_runs,
      .precision =
          host_options.automatic_runs ? std::optional(host_options.precision) : std::nullopt,
      .precision_reached = relative_half_width(counted_spans(series)),
      .load_average = series.load_average,
  };
  for (const MeasuredPass& pass : series.counted)
    report.passes.push_back({.result = pass.result, .usage = pass.usage});
  // The first counted pass speaks for all, since SeriesCourse::take keeps no pass whose totals or
  // digest differ from the first one's. The check also guards front(), which an empty vector does
  // not allow.
  if (!series.counted.empty()) {
    report.totals = series.counted.front().result.totals;
    report.drawing_digest = series.counted.front().drawing_digest;
  }
  report.build = ReportedBuild{
      .version = std::string(build.version),
      .revision =
          build.revision.empty() ? std::nullopt : std::optional<std::string>(build.revision),
      .compiler = build.compiler,
      .build_type = std::string(build.build_type),
      .compiler_flags = std::string(build.compiler_flags),
  };
  report.host = gather_host_info();
  for (const Warning& warning : warnings)
    report.warnings.push_back(
        {.code = warning_code_name(warning.code), .message = warning.message});
  return report;
}

void write_series_report(const PassSeries& series, const std::vector<Warning>& warnings,
                         const std::optional<ReportedJobs>& jobs) {
  if (!host_options.report.wanted() || series.counted.empty()) return;
  // A report written into standard output comes after the transcript.
  flush_output();
  // Lives to the end of the function, so it spans the statistics as well as the writing.
  ArithmeticTrapsMasked masked;
  std::string reason;
  bool written = false;
  try {
    RunReport report = series_report(series, warnings);
    if (jobs) {
      // The copies' standard output was /dev/null, whatever the lead's is.
      report.run.output_is_terminal = false;
      report.jobs = jobs;
    }
    written = write_report_file(host_options.report, report, reason);
  } catch (...) {
    reason = "out of memory";
  }
  // `written` is still false after an exception, so this one call tells of a failed write and of a
  // throw alike.
  if (!written) note_output_failure("report", host_options.report.path(), reason);
}

}  // namespace quorlane
