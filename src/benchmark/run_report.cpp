// The run's result and totals, from its own counts.
#include "benchmark/run_report.h"

#include <utility>

#include "benchmark/workload.h"
#include "machine/numeric/random.h"
#include "machine/screen/screen.h"

namespace quorlane {

// Gathers the result from counts and readings that the run leaves in globals, so it must be called
// once both monotonic readings are stored. The text and seconds are taken from the caller as
// given, without checking that they agree.
RunResult run_result(std::string text, double seconds) {
  return RunResult{
      .text = std::move(text),
      .seconds = seconds,
      .monotonic_seconds = span_readings.monotonic_end - span_readings.monotonic_start,
      .totals = RunTotals{.viewports = workload_counts.viewports,
                          .viewport_attempts = workload_counts.viewport_attempts,
                          .random_draws = random_draw_count,
                          .points_plotted = workload_counts.points,
                          .points_inside = points_drawn_count},
  };
}

}  // namespace quorlane
