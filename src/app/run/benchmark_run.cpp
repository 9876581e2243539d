// The run as the options ask for it.
#include "app/run/benchmark_run.h"

#include <string>
#include <vector>

#include "app/command_line/options.h"
#include "app/run/copy_run.h"
#include "app/run/pass_series.h"
#include "app/run/result_after_end.h"
#include "app/run/run_warnings.h"
#include "app/run/screenshot_once.h"
#include "app/run/series_progress.h"
#include "app/run/series_report.h"
#include "app/run/series_summary.h"
#include "benchmark/presentation.h"
#include "machine/lifecycle/program.h"
#include "machine/platform.h"
#include "machine/text/standard_output.h"
#include "platform/console/closing_lines.h"
#include "platform/console/tty.h"
#include "platform/display/display.h"
#include "platform/display/run_status.h"
#include "platform/facts/host_info.h"
#include "platform/files/output_failures.h"
#include "platform/process/arithmetic.h"
#include "platform/process/signals.h"

namespace quorlane {
namespace {

// A series that Ctrl-C stopped ends with the status of an interrupted program, 128 + SIGINT.
constexpr int exit_status_interrupted = 130;

void note_summary(const PassPlan& plan, const PassSeries& series) {
  if (series.counted.size() < 2) return;
  add_closing_line(
      series_summary_line(counted_spans(series), {.planned_passes = plan.counted_passes,
                                                  .automatic = plan.automatic,
                                                  .precision = plan.precision,
                                                  .complete = series.complete}));
}

// What the end of a run tells on standard error: its summary, then its warnings.
void note_series(const PassPlan& plan, const PassSeries& series,
                 const std::vector<Warning>& warnings) {
  note_summary(plan, series);
  for (const Warning& warning : warnings)
    add_closing_line(warning_line(warning));
  if (!series.complete && series.counted.empty()) {
    add_closing_line("quorlane: Ctrl-C stopped the series before a pass was counted\n");
    if (host_options.report.wanted()) {
      note_output_failure("report", host_options.report.path(), "no pass was counted");
    }
  }
}

}  // namespace

PassPlan plan_of(const HostOptions& options) {
  if (!options.automatic_runs) {
    return {.warmup_passes = options.warmup_runs,
            .counted_passes = options.runs,
            .automatic = false,
            .min_counted_passes = options.runs,
            .precision = 0};
  }
  return {.warmup_passes = options.warmup_runs,
          .counted_passes = max_automatic_runs,
          .automatic = true,
          .min_counted_passes = min_automatic_runs,
          .precision = options.precision};
}

std::vector<Warning> series_warnings(const PassSeries& series) {
  RunFacts facts{.spans = counted_spans(series),
                 .usage = {},
                 .warmup_passes = host_options.warmup_runs,
                 .load_average = series.load_average,
                 .processor_count = online_processor_count(),
                 .drew_on_terminal = shown_terminal_graphics() != nullptr};
  for (const MeasuredPass& pass : series.counted)
    facts.usage.push_back(pass.usage);
  return run_warnings(facts);
}

void run_benchmark_passes() {
  const PassPlan plan = plan_of(host_options);
  // A copy of --jobs hands its passes to the lead, which tells and reports them.
  if (this_copy() != nullptr) {
    run_as_copy(plan);
    return;
  }
  // Ctrl-C stops a series after the pass under way; one pass it leaves as it always was.
  const bool stoppable = plan.most_passes() > 1;
  if (stoppable) {
    catch_interrupts();
    set_interrupt_key(true);
  }
  const PassSeries series =
      run_pass_series(plan, measure_pass,
                      {.before_pass = show_series_progress, .after_series = clear_series_progress});
  // Ctrl-C at the terminal display's final wait is a key again.
  if (stoppable) set_interrupt_key(false);

  std::vector<Warning> warnings;
  {
    ArithmeticTrapsMasked masked;
    warnings = series_warnings(series);
    write_series_report(series, warnings);
    note_series(plan, series, warnings);
  }
  // The last result, to stay on the terminal once a screen that showed it is given back.
  if (host::console_state().output_is_console && !series.counted.empty()) {
    hold_result_for_end(series.counted.back().result);
  }
  if (!series.complete) {
    write_screenshot_once();
    flush_output();
    exit_code = exit_status_interrupted;
    return;
  }
  const int pass_count = plan.warmup_passes + static_cast<int>(series.counted.size());
  set_run_status({.phase = RunStatus::Phase::waiting,
                  .pass = pass_count,
                  .pass_count = pass_count,
                  .warmup_count = plan.warmup_passes,
                  .count_is_most = false,
                  .result_text = series.counted.back().result.text});
  wait_after_result();
}

}  // namespace quorlane
