// The run as the options ask for it.
#include "app/run/benchmark_run.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run/copy_run.h"
#include "app/run/final_wait_status.h"
#include "app/run/pass_series.h"
#include "app/run/result_after_end.h"
#include "app/run/run_warnings.h"
#include "app/run/screenshot_once.h"
#include "app/run/series_progress.h"
#include "app/run/series_report.h"
#include "app/run/series_summary.h"
#include "benchmark/exit_status.h"
#include "benchmark/presentation.h"
#include "benchmark/workload.h"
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

std::vector<Warning> series_warnings(const RunPlan& plan, const PassSeries& series) {
  RunFacts facts{.spans = counted_spans(series),
                 .usage = {},
                 .warmup_passes = plan.passes.warmup_runs,
                 .load_average = series.load_average,
                 .processor_count = online_processor_count(),
                 .drew_on_terminal = shown_terminal_graphics() != nullptr};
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

void run_benchmark_passes(RunPlan& run) {
  const PassPlan& plan = run.passes;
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
    warnings = series_warnings(run, series);
    write_series_report(run, series, warnings);
    note_series(run, series, warnings);
  }
  // The last result, to stay on the terminal once a screen that showed it is given back.
  if (host::console_state().output_is_console && !series.counted.empty()) {
    hold_result_for_end(series.counted.back().result);
  }
  if (!series.complete) {
    take_screenshot_once();
    flush_output();
    exit_code = exit_status_interrupted;
    return;
  }
  const int pass_count = plan.warmup_runs + static_cast<int>(series.counted.size());
  hold_final_wait_status({.phase = RunStatus::Phase::waiting,
                          .pass = pass_count,
                          .pass_count = pass_count,
                          .warmup_count = plan.warmup_runs,
                          .count_is_most = false,
                          .result_text = series.counted.back().result.text});
  wait_after_result();
}

// Start-up enters the run through a function that takes no argument (ProgramEntry): the plan
// is held here for it, from start_run until the process ends.
std::optional<RunPlan> held_plan;

void run_held_plan() {
  run_benchmark_passes(*held_plan);
}

}  // namespace

void start_run(RunPlan plan) {
  held_plan.emplace(std::move(plan));
  aim_screenshot(held_plan->screenshot);
  start_program({.reset_machine = reset_machine, .run = run_held_plan});
}

}  // namespace quorlane
