// The number text: the progress values and elapsed times the benchmark prints, and values
// spread over every binade of each format.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "machine/text/number_format.h"

namespace quorlane {
namespace {

// Times format_single and format_double on two kinds of input: a short fixed sequence and a table
// of 4096 pseudo-random bit patterns. Each table is filled before its timed loop starts, so a pass
// through the loop costs one formatting call and a cheap step to the next value.
constexpr std::size_t spread_count = 4096;  // a power of two, cycled through by a mask

template <typename Real, typename Bits>
std::vector<Real> spread_values(Bits exponent_mask) {
  // The fixed seed gives the same values on each run, so that timings can be compared.
  std::mt19937_64 generator(42);
  std::vector<Real> values;
  while (values.size() < spread_count) {
    const auto bits = static_cast<Bits>(generator());
    // A pattern with every exponent bit set is an infinity or a NaN; it is dropped and another
    // drawn, so the table holds finite values.
    if ((bits & exponent_mask) != exponent_mask) values.push_back(std::bit_cast<Real>(bits));
  }
  return values;
}

void BM_FormatSingle_progress(benchmark::State& state) {
  float progress = 2499;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_single(progress));
    // Runs 2499, 2498, ... 1000 and starts over: 1500 values, all of four digits.
    progress = progress > 1000.0f ? progress - 1.0f : 2499.0f;
  }
}
BENCHMARK(BM_FormatSingle_progress);

void BM_FormatSingle_spread(benchmark::State& state) {
  const std::vector<float> values = spread_values<float, std::uint32_t>(0x7F800000u);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_single(values[i]));
    // The mask wraps the index: after 4095 comes 4096 & 4095, which is 0.
    i = (i + 1) & (spread_count - 1);
  }
}
BENCHMARK(BM_FormatSingle_spread);

void BM_FormatDouble_elapsed(benchmark::State& state) {
  const double elapsed[] = {12.33984375, 12.340000331401824951171875};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_double(elapsed[i]));
    i ^= 1;
  }
}
BENCHMARK(BM_FormatDouble_elapsed);

void BM_FormatDouble_spread(benchmark::State& state) {
  const std::vector<double> values = spread_values<double, std::uint64_t>(0x7FF0000000000000u);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_double(values[i]));
    i = (i + 1) & (spread_count - 1);
  }
}
BENCHMARK(BM_FormatDouble_spread);

}  // namespace
}  // namespace quorlane
