// The run's plan, from the options.
#include "app/run/run_plan.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/history/history_store.h"
#include "report/report_reader.h"

namespace quorlane {
namespace {

// The reader takes every report that a run can write.
static_assert(most_report_passes == static_cast<std::size_t>(max_runs),
              "a report holds as many passes as --runs counts");

PassPlan pass_plan_of(const RunOptions& options) {
  if (!options.automatic_runs) {
    return {.warmup_runs = options.warmup_runs,
            .runs = options.runs,
            .automatic = false,
            .min_runs = options.runs,
            .precision = 0};
  }
  // Every sitting's passes together stay within what a run counts at most.
  return {.warmup_runs = options.warmup_runs,
          .runs = std::min(max_automatic_runs, max_runs / options.sittings),
          .automatic = true,
          .min_runs = min_automatic_runs,
          .precision = options.precision};
}

}  // namespace

RunPlan run_plan_of(RunOptions&& options) {
  return {.passes = pass_plan_of(options),
          .screenshot = std::move(options.screenshot),
          .report = std::move(options.report),
          .label = std::move(options.label),
          .scale_factor = options.scale_factor,
          .history = !options.no_history && history_wanted_by_environment()};
}

}  // namespace quorlane
