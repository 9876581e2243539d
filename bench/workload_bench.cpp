// The workload's operations, and the whole workload beside a baseline that does the same
// work written out inline: every draw, test and store one at a time, in the same order,
// without the program's structure (globals, chosen mode steps, call sites).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "benchmark/workload.h"
#include "machine/screen/screen.h"
#include "machine/numeric/conversions.h"
#include "machine/numeric/random.h"
#include "platform/process/arithmetic.h"

namespace quorlane {
namespace {

void prepare_screen() {
  reset_program_variables();
  reset_screen_state();
  establish_arithmetic_settings();
  set_screen_mode(13);
  clear_screen();
}

void BM_next_random(benchmark::State& state) {
  reset_program_variables();
  for (auto _ : state) {
    benchmark::DoNotOptimize(next_random());
  }
}
BENCHMARK(BM_next_random);

void BM_plot_point(benchmark::State& state) {
  prepare_screen();
  set_viewport(100, 60, 200, 160);
  float x = 0.25f;
  for (auto _ : state) {
    plot_point(x, 37.5f, 7);
    x = x < 120.0f ? x + 0.75f : 0.25f;
  }
}
BENCHMARK(BM_plot_point);

void BM_pick_viewport(benchmark::State& state) {
  prepare_screen();
  for (auto _ : state) {
    pick_viewport();
    benchmark::DoNotOptimize(program_variables.x1);
  }
  state.counters["attempts_per_viewport"] = benchmark::Counter(
      static_cast<double>(workload_counts.viewport_attempts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_pick_viewport);

void BM_scatter_points(benchmark::State& state) {
  prepare_screen();
  set_viewport(40, 60, 220, 199);
  for (auto _ : state) {
    scatter_points();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_scatter_points);

void BM_whole_workload(benchmark::State& state) {
  for (auto _ : state) {
    prepare_screen();
    run_workload_loops();
  }
  state.SetItemsProcessed(state.iterations() * 72'000'000);
}
BENCHMARK(BM_whole_workload)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// The same loops without the progress line, to weigh what the text costs.
void workload_loops_without_progress() {
  ProgramVariables& v = program_variables;
  for (v.outer_counter = 1.0f; !(v.outer_counter > 3.0f);
       v.outer_counter = v.outer_counter + 1.0f) {
    for (v.middle_counter = 15.0f; !(v.middle_counter < 0.0f);
         v.middle_counter = v.middle_counter + -1.0f) {
      for (v.inner_counter = 1.0f; !(v.inner_counter > 1500.0f);
           v.inner_counter = v.inner_counter + 1.0f) {
        pick_viewport();
        set_viewport(round_to_int16(v.x1), round_to_int16(v.y1), round_to_int16(v.x2),
                     round_to_int16(v.y2));
        scatter_points();
      }
    }
  }
}

void BM_whole_workload_without_progress(benchmark::State& state) {
  for (auto _ : state) {
    prepare_screen();
    workload_loops_without_progress();
  }
  state.SetItemsProcessed(state.iterations() * 72'000'000);
}
BENCHMARK(BM_whole_workload_without_progress)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// ---- The baseline: the same steps with local state and a plain frame array. ----------

inline double baseline_floor(double x) {
  if (__builtin_isless(std::fabs(x), 0x1p52)) {
    const double cut = static_cast<double>(static_cast<std::int64_t>(x));
    return cut > x ? cut - 1.0 : cut;
  }
  return x;
}

inline double baseline_round(double x) {
  if (__builtin_isless(std::fabs(x), 0x1p51)) return (x + 0x1.8p52) - 0x1.8p52;
  return x;
}

inline bool baseline_fits(double x) {
  return __builtin_isgreaterequal(x, -32768.0) && __builtin_islessequal(x, 32767.0);
}

std::uint64_t baseline_workload(std::uint8_t* frame) {
  std::uint32_t seed = 327680;
  std::uint64_t errors = 0;
  auto draw = [&seed] {
    seed = (seed * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(seed) / 16777216.0f;
  };
  for (float outer = 1; !(outer > 3.0f); outer = outer + 1.0f) {
    for (float middle = 15; !(middle < 0.0f); middle = middle + -1.0f) {
      for (float inner = 1; !(inner > 1500.0f); inner = inner + 1.0f) {
        float x1, x2, y1, y2;
        for (;;) {
          x1 = static_cast<float>(baseline_floor(static_cast<double>(draw()) * 700.0f));
          x2 = static_cast<float>(baseline_floor(static_cast<double>(draw()) * 700.0f));
          y1 = static_cast<float>(baseline_floor(static_cast<double>(draw()) * 500.0f));
          y2 = static_cast<float>(baseline_floor(static_cast<double>(draw()) * 500.0f));
          if (!(x1 <= 319.0f)) continue;
          if (!(x2 <= 319.0f)) continue;
          if (!(y1 <= 199.0f)) continue;
          if (!(y2 <= 199.0f)) continue;
          if (!(y1 >= 40.0f)) continue;
          if (!(y2 >= 40.0f)) continue;
          if (!(y1 <= y2)) continue;
          if (!(x1 <= x2)) continue;
          if (!(y1 != y2)) continue;
          if (!(x1 != x2)) continue;
          break;
        }
        const double corners[4] = {baseline_round(x1), baseline_round(y1), baseline_round(x2),
                                   baseline_round(y2)};
        for (double corner : corners)
          errors += !baseline_fits(corner);
        const auto c_x1 = static_cast<std::uint16_t>(corners[0]);
        const auto c_y1 = static_cast<std::uint16_t>(corners[1]);
        const auto c_x2 = static_cast<std::uint16_t>(corners[2]);
        const auto c_y2 = static_cast<std::uint16_t>(corners[3]);
        errors += c_y1 == c_y2;
        const std::int16_t top = static_cast<std::int16_t>(c_y1 < c_y2 ? c_y1 : c_y2);
        const std::int16_t bottom = static_cast<std::int16_t>(c_y1 < c_y2 ? c_y2 : c_y1);
        errors += bottom > 199;
        errors += c_x1 == c_x2;
        const std::int16_t left = static_cast<std::int16_t>(c_x1 < c_x2 ? c_x1 : c_x2);
        const std::int16_t right = static_cast<std::int16_t>(c_x1 < c_x2 ? c_x2 : c_x1);
        errors += right > 319;
        for (float point = 1; !(point > 1000.0f); point = point + 1.0f) {
          float colour;
          do {
            colour = static_cast<float>(baseline_floor(static_cast<double>(draw()) * 1000.0f));
          } while (colour > 256.0f);
          const float x = static_cast<float>(static_cast<double>(draw()) * 100.0f);
          const float y = static_cast<float>(static_cast<double>(draw()) * 100.0f);
          const double colour_rounded = baseline_round(colour);
          errors += !baseline_fits(colour_rounded);
          const auto value = static_cast<std::uint8_t>(static_cast<std::int32_t>(colour_rounded));
          const double rx = baseline_round(x);
          errors += !baseline_fits(rx);
          const double ry = baseline_round(y);
          errors += !baseline_fits(ry);
          const std::int32_t sx = static_cast<std::int32_t>(rx) + left;
          const std::int32_t sy = static_cast<std::int32_t>(ry) + top;
          errors += sx > 32767 || sx < -32768 || sy > 32767 || sy < -32768;
          if (sx >= left && sx <= right && sy >= top && sy <= bottom) {
            frame[sy * 320 + sx] = value;
          }
        }
      }
    }
  }
  return errors;
}

void BM_baseline_workload(benchmark::State& state) {
  std::vector<std::uint8_t> frame(64000);
  establish_arithmetic_settings();
  for (auto _ : state) {
    benchmark::DoNotOptimize(baseline_workload(frame.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 72'000'000);
}
BENCHMARK(BM_baseline_workload)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace
}  // namespace quorlane
