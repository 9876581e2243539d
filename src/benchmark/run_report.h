// The record of a complete run that the host may keep (--report): the result as printed, the
// same span on the monotonic clock and the run's totals.
#pragma once

#include <cstdint>
#include <string>

namespace quorlane {

struct RunTotals {
  std::uint64_t viewports = 0;          // viewports accepted
  std::uint64_t viewport_attempts = 0;  // viewports drawn, accepted or not
  std::uint64_t random_draws = 0;       // numbers taken from the generator
  std::uint64_t points_plotted = 0;     // points handed to the plotting step
  std::uint64_t points_inside = 0;      // those that fell inside their viewport
};

struct RunResult {
  std::string text;              // the elapsed time exactly as printed, e.g. " 12.33984375"
  double seconds = 0;            // its value
  double monotonic_seconds = 0;  // the same span on the monotonic clock
  RunTotals totals;
};

// Monotonic readings taken beside the two clock readings.
struct SpanReadings {
  double monotonic_start = 0;
  double monotonic_end = 0;
};

inline SpanReadings span_readings;

// The run's result so far, its totals counted from the run itself.
RunResult run_result(std::string text, double seconds);

// Hands the result of a complete run to the host, once, right after the result line and
// outside the measured span. The host's definition writes the report where one was asked for.
void keep_run_result(const RunResult& result);

}  // namespace quorlane
