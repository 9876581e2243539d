// The benchmark's sequence, one step at a time in its fixed order.
#include "benchmark/workload.h"

#include "benchmark/call_sites.h"
#include "benchmark/presentation.h"
#include "machine/errors/runtime_error.h"
#include "machine/instrumentation.h"
#include "machine/lifecycle/program.h"
#include "machine/numeric/conversions.h"
#include "machine/numeric/random.h"
#include "machine/screen/screen.h"

namespace quorlane {
namespace {

ProgramVariables& v = program_variables;
RunTotals& totals = instrumentation.totals;

// The point loop, with `plot` making each point's plotting step. The loop's variables, the
// generator's state and the draw count live in registers, and are stored back before each call
// of `plot` that could end the program (`plot.may_raise`) and when the loop is done.
template <class Plot>
inline void run_point_loop(Plot& plot) {
  std::uint32_t state = random_state;
  std::uint64_t draws = 0;
  float counter = 1.0f;
  std::uint32_t colour = 0;
  const auto point = [&] {
    do {
      colour = floor_real(times(next_random(state), 1000));
      ++draws;
    } while (colour > 256);
    // Not floored: the exact product rounded once to the nearest single.
    const float x = nearest_single(times(next_random(state), 100));
    const float y = nearest_single(times(next_random(state), 100));
    draws += 2;
    if constexpr (Plot::may_raise) {
      v.point_counter = counter;
      v.point_colour = static_cast<float>(colour);
      random_state = state;
      totals.random_draws += draws;
      draws = 0;
    }
    plot(x, y, colour);
    counter = counter + 1.0f;
  };
  // Two points a turn (the counter goes from 1 to 1000, an even count): V8 reloads the
  // generator's state from the stack at the head of each turn, in the chain of its steps.
  while (!(counter > 1000.0f)) {
    point();
    point();
  }
  v.point_counter = counter;
  v.point_colour = static_cast<float>(colour);
  random_state = state;
  totals.random_draws += draws;
  totals.points_plotted += 1000;
}

// The 256-colour screen, asked for once per viewport.
struct VgaPlot {
  static constexpr bool may_raise = false;
  VgaPointTarget target = vga_point_target();
  std::uint64_t inside = 0;
  void operator()(float x, float y, std::uint32_t colour) {
    // round_to_int16 of the colour cannot fail: it is a whole number 0 ... 256. Its low 8 bits
    // are the colour index stored.
    inside += plot_vga_point(target, x, y, static_cast<ColourIndex>(colour));
  }
};

// Any other mode, through the step that the mode switch chose.
struct ModePlot {
  static constexpr bool may_raise = true;
  CallSite site;
  void operator()(float x, float y, std::uint32_t colour) {
    plot_point(x, y, round_to_int16(static_cast<float>(colour), site), site);
  }
};

}  // namespace

void reset_machine() noexcept {
  reset_machine_state();
  program_variables = ProgramVariables{};
}

RunResult run_benchmark() {
  set_screen_mode(13, workload_call_sites["set_screen_mode"]);
  clear_screen(workload_call_sites["clear_screen"]);
  show_banner();
  run_workload_loops();
  return show_result();
}

void run_workload_loops() {
  for (v.outer_counter = 1.0f; !(v.outer_counter > 3.0f);
       v.outer_counter = v.outer_counter + 1.0f) {
    for (v.middle_counter = 15.0f; !(v.middle_counter < 0.0f);
         v.middle_counter = v.middle_counter + -1.0f) {
      for (v.inner_counter = 1.0f; !(v.inner_counter > 1500.0f);
           v.inner_counter = v.inner_counter + 1.0f) {
        ++totals.viewports;
        show_progress(v.inner_counter);
        pick_viewport(workload_call_sites["pick_viewport"]);
        const std::int16_t left = round_to_int16(v.x1, workload_call_sites["round_to_int16 left"]);
        const std::int16_t top = round_to_int16(v.y1, workload_call_sites["round_to_int16 top"]);
        const std::int16_t right =
            round_to_int16(v.x2, workload_call_sites["round_to_int16 right"]);
        const std::int16_t bottom =
            round_to_int16(v.y2, workload_call_sites["round_to_int16 bottom"]);
        set_viewport(left, top, right, bottom, workload_call_sites["set_viewport"]);
        scatter_points(workload_call_sites["scatter_points"]);
      }
    }
  }
}

void pick_viewport(CallSite site) {
  note_call_site(site);
  // Drawn in registers; nothing in the loop can end the program, so they are stored once the
  // viewport is accepted.
  std::uint32_t state = random_state;
  std::uint64_t attempts = 0;
  std::uint32_t x1, x2, y1, y2;
  for (;;) {
    ++attempts;
    x1 = floor_real(times(next_random(state), 700));
    x2 = floor_real(times(next_random(state), 700));
    y1 = floor_real(times(next_random(state), 500));
    y2 = floor_real(times(next_random(state), 500));
    if (!(x1 <= 319)) continue;
    if (!(x2 <= 319)) continue;
    if (!(y1 <= 199)) continue;
    if (!(y2 <= 199)) continue;
    if (!(y1 >= 40)) continue;
    if (!(y2 >= 40)) continue;
    if (!(y1 <= y2)) continue;
    if (!(x1 <= x2)) continue;
    if (!(y1 != y2)) continue;
    if (!(x1 != x2)) continue;
    break;
  }
  // Whole numbers below 700: each is exact as a single.
  v.x1 = static_cast<float>(x1);
  v.x2 = static_cast<float>(x2);
  v.y1 = static_cast<float>(y1);
  v.y2 = static_cast<float>(y2);
  random_state = state;
  totals.random_draws += 4 * attempts;
  totals.viewport_attempts += attempts;
}

void scatter_points(CallSite site) {
  note_call_site(site);
  if (vga_plots_points()) {
    VgaPlot plot;
    run_point_loop(plot);
    totals.points_inside += plot.inside;
  } else {
    ModePlot plot{site};
    run_point_loop(plot);
  }
}

}  // namespace quorlane
