// The run as the options ask for it.
#include "app/run/benchmark_run.h"

#include <string>
#include <utility>
#include <vector>

#include "app/run/copy_run.h"
#include "app/run/final_wait_status.h"
#include "app/run/pass_series.h"
#include "app/run/result_after_end.h"
#include "app/run/run_history.h"
#include "app/run/run_warnings.h"
#include "app/run/screenshot_once.h"
#include "app/run/series_progress.h"
#include "app/run/series_report.h"
#include "app/run/series_summary.h"
#include "app/run/sitting_run.h"
#include "benchmark/presentation.h"
#include "benchmark/workload.h"
#include "machine/exit_status.h"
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
#include "platform/process/host_clock.h"
#include "platform/process/signals.h"
#include "platform/process/usable_processors.h"

namespace quorlane {

std::vector<Warning> series_warnings(const RunPlan& plan, const PassSeries& series,
                                     JobsFacts jobs) {
  RunFacts facts{.spans = counted_spans(series),
                 .usage = {},
                 .warmup_passes = plan.passes.warmup_runs,
                 .load_average = series.load_average,
                 .processor_count = online_processor_count(),
                 .drew_on_terminal = shown_terminal_graphics() != nullptr,
                 .end_load_average = series.end_load_average,
                 .clock_step = monotonic_clock_step(),
                 .automatic = plan.passes.automatic,
                 .precision = plan.passes.precision,
                 .most_runs = plan.passes.runs,
                 .complete = series.complete,
                 .quota_processors = usable_processors().quota_processors,
                 .jobs = std::move(jobs)};
  for (const MeasuredPass& pass : series.counted)
    facts.usage.push_back(pass.usage);
  return run_warnings(facts);
}

namespace {

void note_summary(const PassPlan& plan, const PassSeries& series) {
  if (series.counted.size() < 2) return;
  add_closing_line(series_summary_line(counted_spans(series), {.planned_passes = plan.runs,
                                                               .automatic = plan.automatic,
                                                               .precision = plan.precision,
                                                               .complete = series.complete}));
}

// What the end of a run tells on standard error: its summary, then its warnings.
void note_series(const RunPlan& plan, const PassSeries& series,
                 const std::vector<Warning>& warnings) {
  note_summary(plan.passes, series);
  for (const Warning& warning : warnings)
    add_closing_line(warning_line(warning));
  if (!series.complete && series.counted.empty()) {
    add_closing_line("quorlane: Ctrl-C stopped the series before a pass was counted\n");
    if (plan.report.wanted()) {
      note_output_failure("report", plan.report.path(), "no pass was counted");
    }
  }
}

// The run from start_run until the process ends: its plan, its screenshot taken once, and the
// final wait's status that follows the screenshot.
struct Run {
  RunPlan plan;
  ScreenshotOnce screenshot{plan.screenshot};
  FinalWaitStatus final_status{};
};

void run_benchmark_passes(Run& run) {
  const PassPlan& plan = run.plan.passes;
  // A copy of --jobs hands its passes to the lead, which tells and reports them.
  if (this_copy() != nullptr) {
    run_as_copy(plan, run.screenshot);
    return;
  }
  // A sitting of --sittings hands its passes to its lead likewise.
  if (this_sitting() != nullptr) {
    run_as_sitting(plan, run.screenshot);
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
    warnings = series_warnings(run.plan, series);
    const std::optional<std::string> report = write_series_report(run.plan, series, warnings);
    note_series(run.plan, series, warnings);
    if (report) record_in_history(*report);
  }
  // The last result, to stay on the terminal once a screen that showed it is given back.
  if (host::console_state().output_is_console && !series.counted.empty()) {
    hold_result_for_end(series.counted.back().result);
  }
  if (!series.complete) {
    run.screenshot.take();
    flush_output();
    exit_code = ExitStatus::interrupted;
    return;
  }
  const int pass_count = plan.warmup_runs + static_cast<int>(series.counted.size());
  run.final_status.hold({.phase = RunStatus::Phase::waiting,
                         .pass = pass_count,
                         .pass_count = pass_count,
                         .warmup_count = plan.warmup_runs,
                         .count_is_most = false,
                         .result_text = series.counted.back().result.text});
  wait_after_result();
}

void run_entered(void* run) {
  run_benchmark_passes(*static_cast<Run*>(run));
}

// The screen the run ends on: at the final wait, once a key from then on ends it, and at an
// error report. Only once the screenshot is written does the status say that the run is done
// and that a key ends it, so that whoever reads the status finds the file there.
void at_final_screen(void* run) noexcept {
  Run& ended = *static_cast<Run*>(run);
  ended.final_status.show_after(ended.screenshot);
}

}  // namespace

void start_run(RunPlan plan) {
  // Start-up never returns here: the run lives in this frame until the process ends.
  Run run{.plan = std::move(plan)};
  start_program({.reset_machine = reset_machine,
                 .run = run_entered,
                 .at_final_screen = at_final_screen,
                 .context = &run});
}

}  // namespace quorlane
