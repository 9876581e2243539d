// What the host counts and reads while a pass of the benchmark runs, beside the emulated
// machine: the pass's totals and the monotonic readings taken with the two clock readings.
// Nothing in the sequence reads any of it back. It is one record, reset whole with the
// machine (reset_machine_state).
#pragma once

#include <cstdint>

namespace quorlane {

struct RunTotals {
  std::uint64_t viewports = 0;          // viewports accepted (passes of the inner body)
  std::uint64_t viewport_attempts = 0;  // viewports drawn, accepted or not
  std::uint64_t random_draws = 0;       // numbers taken from the generator
  std::uint64_t points_plotted = 0;     // points handed to the plotting step
  std::uint64_t points_inside = 0;      // those that fell inside their viewport and were stored
  friend bool operator==(const RunTotals&, const RunTotals&) = default;
};

struct Instrumentation {
  // Counted where the work is done: the workload's loops keep their counts in registers and
  // add them here as each loop ends; the general plotting step counts its stores.
  RunTotals totals;
  double monotonic_start = 0;  // read right after start_time
  double monotonic_end = 0;    // read right after end_time
};

inline Instrumentation instrumentation;

}  // namespace quorlane
