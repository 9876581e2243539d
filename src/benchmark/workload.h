// The benchmark's own sequence: the mode switch, the three nested counting loops with the
// rejection sampling of viewports and the point loop, and the steps around them.
#pragma once

#include <cstdint>

#include "benchmark/run_result.h"
#include "machine/errors/call_site.h"

namespace quorlane {

// The program's variables: all singles but the two clock readings. Start-up sets them to
// zero before run_benchmark begins (reset_machine).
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

// Puts the whole machine back as start-up found it: the machine's own state
// (reset_machine_state: video memory, colour registers, screen, text, generator, the pass's
// instrumentation) and the program's variables, all zero. Start-up calls it, and so does a
// series of passes before each pass after the first.
void reset_machine() noexcept;

// One pass of the sequence, from the mode switch to the result line: set_screen_mode,
// clear_screen, show_banner, the loops, show_result. Returns what it measured. The final wait
// (wait_after_result) and the end are the caller's.
RunResult run_benchmark();

// The three nested loops of the workload, between the banner and the result.
void run_workload_loops();

// Draws four edges until they form an acceptable viewport, left in x1, y1, x2, y2.
void pick_viewport(CallSite site);

// The point loop: 1000 points of random colour relative to the current viewport.
void scatter_points(CallSite site);

}  // namespace quorlane
