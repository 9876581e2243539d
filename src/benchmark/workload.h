// The benchmark's own sequence: the mode switch, the three nested counting loops with the
// rejection sampling of viewports and the point loop, and the steps around them.
#pragma once

#include <cstdint>

#include "machine/errors/call_site.h"

namespace quorlane {

// The program's variables: all singles but the two clock readings. Start-up sets them to
// zero before run_benchmark begins.
struct ProgramVariables {
  float outer_counter = 0;
  float middle_counter = 0;
  float inner_counter = 0;
  float x1 = 0;
  float x2 = 0;
  float y1 = 0;
  float y2 = 0;
  float point_counter = 0;
  float point_colour = 0;
  double start_time = 0;
  double end_time = 0;
};

inline ProgramVariables program_variables;

// Counted as the workload runs, for the run's report and the tests.
struct WorkloadCounts {
  std::uint64_t viewports = 0;          // accepted viewports (passes of the inner body)
  std::uint64_t viewport_attempts = 0;  // attempts of pick_viewport, accepted or not
  std::uint64_t points = 0;             // calls of plot_point
};

inline WorkloadCounts workload_counts;

// Sets the program's variables, the generator and the counts back to their state at start.
void reset_program_variables() noexcept;

// The whole sequence, ending in end_program; does not return.
[[noreturn]] void run_benchmark();

// The three nested loops of the workload, between the banner and the result.
void run_workload_loops();

// Draws four edges until they form an acceptable viewport, left in x1, y1, x2, y2.
void pick_viewport(CallSite site = {});

// The point loop: 1000 points of random colour relative to the current viewport.
void scatter_points(CallSite site = {});

}  // namespace quorlane
