// The benchmark's sequence, one step at a time in its fixed order.
#include "benchmark/workload.h"

#include "benchmark/presentation.h"
#include "machine/errors/runtime_error.h"
#include "machine/lifecycle/program.h"
#include "machine/numeric/conversions.h"
#include "machine/numeric/random.h"
#include "machine/screen/screen.h"

namespace quorlane {
namespace {

ProgramVariables& v = program_variables;

// The products of a draw with a constant are exact in double precision (24 bits times at
// most 10 bits), so the floor is taken of the exact product and stored as a single.
inline float floor_of_draw_times(float constant) {
  return static_cast<float>(floor_real(static_cast<double>(next_random()) * constant));
}

}  // namespace

void reset_program_variables() noexcept {
  program_variables = ProgramVariables{};
  workload_counts = WorkloadCounts{};
  random_state = random_initial_state;
  random_draw_count = 0;
}

void run_benchmark() {
  set_screen_mode(13);
  clear_screen();
  show_banner();
  run_workload_loops();
  show_result();
  end_program();
}

void run_workload_loops() {
  for (v.outer_counter = 1.0f; !(v.outer_counter > 3.0f);
       v.outer_counter = v.outer_counter + 1.0f) {
    for (v.middle_counter = 15.0f; !(v.middle_counter < 0.0f);
         v.middle_counter = v.middle_counter + -1.0f) {
      for (v.inner_counter = 1.0f; !(v.inner_counter > 1500.0f);
           v.inner_counter = v.inner_counter + 1.0f) {
        ++workload_counts.viewports;
        show_progress(v.inner_counter);
        pick_viewport();
        const std::int16_t left = round_to_int16(v.x1);
        const std::int16_t top = round_to_int16(v.y1);
        const std::int16_t right = round_to_int16(v.x2);
        const std::int16_t bottom = round_to_int16(v.y2);
        set_viewport(left, top, right, bottom);
        scatter_points();
      }
    }
  }
}

void pick_viewport(CallSite site) {
  note_call_site(site);
  for (;;) {
    ++workload_counts.viewport_attempts;
    random_draw_count += 4;
    v.x1 = floor_of_draw_times(700.0f);
    v.x2 = floor_of_draw_times(700.0f);
    v.y1 = floor_of_draw_times(500.0f);
    v.y2 = floor_of_draw_times(500.0f);
    if (!(v.x1 <= 319.0f)) continue;
    if (!(v.x2 <= 319.0f)) continue;
    if (!(v.y1 <= 199.0f)) continue;
    if (!(v.y2 <= 199.0f)) continue;
    if (!(v.y1 >= 40.0f)) continue;
    if (!(v.y2 >= 40.0f)) continue;
    if (!(v.y1 <= v.y2)) continue;
    if (!(v.x1 <= v.x2)) continue;
    if (!(v.y1 != v.y2)) continue;
    if (!(v.x1 != v.x2)) continue;
    return;
  }
}

void scatter_points(CallSite site) {
  note_call_site(site);
  // Counted locally and added once the loop is done, so the counts stay in registers.
  std::uint64_t draws = 0;
  std::uint64_t points = 0;
  for (v.point_counter = 1.0f; !(v.point_counter > 1000.0f);
       v.point_counter = v.point_counter + 1.0f) {
    do {
      v.point_colour = floor_of_draw_times(1000.0f);
      ++draws;
    } while (v.point_colour > 256.0f);
    // Not floored: the exact product rounded once to the nearest single.
    const float x = static_cast<float>(static_cast<double>(next_random()) * 100.0f);
    const float y = static_cast<float>(static_cast<double>(next_random()) * 100.0f);
    draws += 2;
    ++points;
    plot_point(x, y, round_to_int16(v.point_colour));
  }
  random_draw_count += draws;
  workload_counts.points += points;
}

}  // namespace quorlane
