// The workload's operations, and the whole workload beside the tight loop that does the same
// work in its tightest honest form.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "benchmark/presentation.h"
#include "benchmark/workload.h"
#include "machine/instrumentation.h"
#include "machine/numeric/conversions.h"
#include "machine/numeric/random.h"
#include "machine/screen/screen.h"
#include "machine/startup_state.h"
#include "machine/text/standard_output.h"
#include "platform/process/arithmetic.h"
#include "tight_loop.h"

namespace quorlane {
namespace {

// The site that the benchmarks name for their calls of the machine's operations.
constexpr CallSite bench_call_site{0xBE4C, 0x0001};

// Brings the machine to a known start with mode 13 on a cleared screen. The single operations call
// it once before their timed loop; the two whole workload benchmarks call it in every iteration,
// so its cost is part of their times.
void prepare_screen() {
  reset_machine();
  establish_arithmetic_settings();
  set_screen_mode(13, bench_call_site);
  clear_screen(bench_call_site);
}

void BM_next_random(benchmark::State& state) {
  reset_machine();
  for (auto _ : state) {
    benchmark::DoNotOptimize(next_random());
  }
}
BENCHMARK(BM_next_random);

void BM_plot_point(benchmark::State& state) {
  prepare_screen();
  set_viewport(100, 60, 200, 160, bench_call_site);
  float x = 0.25f;
  for (auto _ : state) {
    plot_point(x, 37.5f, 7, bench_call_site);
    // Steps from 0.25 to 120.25 by 0.75 and starts over, going past the viewport's width of 100.
    // All 161 values are exact in a single, so the sequence repeats without drift.
    x = x < 120.0f ? x + 0.75f : 0.25f;
  }
}
BENCHMARK(BM_plot_point);

void BM_pick_viewport(benchmark::State& state) {
  prepare_screen();
  for (auto _ : state) {
    pick_viewport(bench_call_site);
    // pick_viewport returns nothing here; its choice is left in program_variables, so that is what
    // is kept alive.
    benchmark::DoNotOptimize(program_variables.x1);
  }
  // kAvgIterations divides the total by the iterations, which turns the count of attempts into a
  // mean per viewport.
  state.counters["attempts_per_viewport"] =
      benchmark::Counter(static_cast<double>(instrumentation.totals.viewport_attempts),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_pick_viewport);

void BM_scatter_points(benchmark::State& state) {
  prepare_screen();
  // 180 wide and 139 high, more than the largest offset of 100 that the tight loop describes, so
  // no point is lost to the clip.
  set_viewport(40, 60, 220, 199, bench_call_site);
  for (auto _ : state) {
    scatter_points(bench_call_site);
  }
  // Each call plots 1000 points, so the items per second shown are points per second.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_scatter_points);

void BM_show_progress(benchmark::State& state) {
  prepare_screen();
  float counter = 1.0f;
  for (auto _ : state) {
    show_progress(counter);
    // Runs through 1 ... 1500, the same values as the workload's inner counter.
    counter = counter < 1500.0f ? counter + 1.0f : 1.0f;
  }
}
BENCHMARK(BM_show_progress);

// The same line on a redirected standard output, as a run without a display writes it; the
// output goes to /dev/null meanwhile.
void BM_show_progress_redirected(benchmark::State& state) {
  prepare_screen();
  // Keeps the real standard output under another descriptor, to be put back once the loop is done.
  const int saved_output = ::dup(STDOUT_FILENO);
  const int null_output = ::open("/dev/null", O_WRONLY);
  ::dup2(null_output, STDOUT_FILENO);
  startup_state.output_redirected = true;
  float counter = 1.0f;
  for (auto _ : state) {
    show_progress(counter);
    counter = counter < 1500.0f ? counter + 1.0f : 1.0f;
  }
  // Must come before the descriptor is put back: text still held in the buffer would otherwise
  // land among the benchmark's own results.
  flush_output();
  // The setting is global, so it is cleared again for the benchmarks that run after this one.
  startup_state.output_redirected = false;
  ::dup2(saved_output, STDOUT_FILENO);
  ::close(saved_output);
  ::close(null_output);
}
BENCHMARK(BM_show_progress_redirected);

void BM_whole_workload(benchmark::State& state) {
  for (auto _ : state) {
    prepare_screen();
    run_workload_loops();
  }
  // 3 outer x 16 middle x 1500 inner passes make 72,000 viewports, and with 1000 points each
  // 72,000,000 points.
  state.SetItemsProcessed(state.iterations() * 72'000'000);
}
BENCHMARK(BM_whole_workload)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// The same loops without the progress line, to weigh what the text costs.
void workload_loops_without_progress() {
  ProgramVariables& v = program_variables;
  for (v.outer_counter = 1.0f; !(v.outer_counter > 3.0f);
       v.outer_counter = v.outer_counter + 1.0f) {
    // Counts 15 down to 0 with 0 included, which is 16 passes; the loop ends at -1.
    for (v.middle_counter = 15.0f; !(v.middle_counter < 0.0f);
         v.middle_counter = v.middle_counter + -1.0f) {
      for (v.inner_counter = 1.0f; !(v.inner_counter > 1500.0f);
           v.inner_counter = v.inner_counter + 1.0f) {
        pick_viewport(bench_call_site);
        set_viewport(round_to_int16(v.x1, bench_call_site), round_to_int16(v.y1, bench_call_site),
                     round_to_int16(v.x2, bench_call_site), round_to_int16(v.y2, bench_call_site),
                     bench_call_site);
        scatter_points(bench_call_site);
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

// The tightest honest form of the same work (bench/tight_loop.cpp), for comparison.
void BM_tight_loop(benchmark::State& state) {
  // Allocated once outside the timed loop. The size includes the spare byte, which takes the
  // points outside the viewport.
  std::vector<std::uint8_t> frame(bench::tight_frame_bytes);
  for (auto _ : state) {
    // No callback is passed, so no progress line is written; the fair comparison is the workload
    // without progress.
    benchmark::DoNotOptimize(bench::run_tight_workload(frame.data()));
    // Makes the compiler treat the frame as read by someone, so the stores of the points cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 72'000'000);
}
BENCHMARK(BM_tight_loop)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace
}  // namespace quorlane
