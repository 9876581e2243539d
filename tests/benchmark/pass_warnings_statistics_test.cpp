// The checks behind the warnings about passes: slow outliers with a floor under their spread,
// and a trend or lean among the passes; worked cases, and their false alarms on independent
// normal passes simulated from a fixed seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "benchmark/pass_dependence.h"
#include "benchmark/statistics.h"

namespace quorlane {
namespace {

constexpr double clock_step = 1e-9;

TEST(SlowOutlierTest, FindsSlowPassesOnlyWithAFloorUnderTheSpread) {
  const struct {
    const char* name;
    std::vector<double> values;
    double least_deviation;
    std::vector<std::size_t> outliers;
  } cases[] = {
      // Median 1.90, MAD 0.03: 4.10 and 2.29 are slow; 1.50 is fast, and no warning's business.
      {"slow_and_fast", {1.86, 1.90, 1.88, 4.10, 1.92, 1.87, 2.29, 1.50}, clock_step, {3, 6}},
      // More than half equal: the MAD is 0, and the mean absolute deviation, 0.8453 * 0.6 / 8,
      // widened by 8 / 6, stands in for it: 0.08453; 1.1 then scores 0.6745 * 0.1 / 0.08453 =
      // 0.80, 1.5 scores 3.99.
      {"mad_zero", {1, 1, 1, 1, 1, 1, 1.1, 1.5}, clock_step, {7}},
      {"mad_zero_a_microsecond_off", {1, 1, 1, 1, 1, 1, 1, 1.000001}, clock_step, {7}},
      // A clock of a millisecond's step cannot tell 1.000 from 1.001 s.
      {"within_a_step", {1, 1, 1, 1, 1, 1.001}, 0.001, {}},
      {"all_equal", {2, 2, 2, 2}, clock_step, {}},
      {"empty", {}, clock_step, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(slow_outlier_positions(c.values, c.least_deviation), c.outliers) << c.name;
}

std::vector<double> normal_passes(std::mt19937_64& draws, int count) {
  std::normal_distribution<double> normal(1.5, 0.012);
  std::vector<double> passes;
  for (int i = 0; i < count; ++i)
    passes.push_back(normal(draws));
  return passes;
}

// Of 10,000 runs of independent normal passes (6, 10 and 30), at most 5 % warn of outliers,
// and at most 5 % of a trend or lean (from 10 passes on); a trend of 0.6 % a pass against a spread
// of 0.8 % (5.4 % over ten passes) is caught in most runs, and so is a lean of 0.6 among 30 passes.
TEST(PassWarningsStatisticsTest, FalseAlarmsOnIndependentPassesAreRare) {
  std::mt19937_64 draws(20270102);
  constexpr int runs = 10'000;
  for (const int count : {6, 10, 30}) {
    int outliers = 0;
    int dependent = 0;
    for (int run = 0; run < runs; ++run) {
      const std::vector<double> passes = normal_passes(draws, count);
      if (!slow_outlier_positions(passes, clock_step).empty()) ++outliers;
      const std::optional<PassDependence> dependence = pass_dependence(passes);
      if (dependence && (dependence->trends || dependence->leans)) ++dependent;
    }
    std::printf("%d passes: outliers in %.2f %% of runs, drift in %.2f %%\n", count,
                100.0 * outliers / runs, 100.0 * dependent / runs);
    EXPECT_LE(outliers, runs / 20) << count;
    EXPECT_LE(dependent, runs / 20) << count;
  }

  int trends = 0;
  int leans = 0;
  std::normal_distribution<double> normal(0, 0.008);
  for (int run = 0; run < 1000; ++run) {
    std::vector<double> trending;
    std::vector<double> leaning;
    double last = 0;
    for (int pass = 0; pass < 10; ++pass)
      trending.push_back(1.5 * (1 + 0.006 * pass + normal(draws)));
    for (int pass = 0; pass < 30; ++pass) {
      last = 0.6 * last + 0.8 * normal(draws);
      leaning.push_back(1.5 * (1 + last));
    }
    if (pass_dependence(trending)->trends) ++trends;
    if (pass_dependence(leaning)->leans) ++leans;
  }
  std::printf("a trend caught in %.1f %% of runs, a lean in %.1f %%\n", trends / 10.0,
              leans / 10.0);
  EXPECT_GE(trends, 500);
  EXPECT_GE(leans, 500);
}

TEST(PassDependenceTest, ScoresWorkedSeries) {
  EXPECT_FALSE(pass_dependence(std::vector<double>(9, 1.0)).has_value());
  // Rising throughout: S = 45 of 10 passes, (45 - 1) / sqrt(10 * 9 * 25 / 18) = 3.936.
  std::vector<double> rising;
  for (int i = 0; i < 10; ++i)
    rising.push_back(1 + 0.01 * i);
  const PassDependence up = pass_dependence(rising).value();
  EXPECT_NEAR(up.trend_score, 44 / std::sqrt(125.0), 1e-12);
  EXPECT_TRUE(up.trends);
  // Alternating slow and fast: no trend, and a lag-1 correlation far below 0.
  std::vector<double> alternating;
  for (int i = 0; i < 10; ++i)
    alternating.push_back(i % 2 ? 1.1 : 1.0);
  const PassDependence zigzag = pass_dependence(alternating).value();
  EXPECT_FALSE(zigzag.trends);
  EXPECT_FALSE(zigzag.leans);
  EXPECT_LT(zigzag.lag_one, -0.5);
  // Two plateaus: slow for ten passes, then fast: both a trend and a lean.
  std::vector<double> plateaus;
  for (int i = 0; i < 20; ++i)
    plateaus.push_back((i < 10 ? 1.1 : 1.0) + 0.001 * ((i * 7) % 5));
  const PassDependence steps = pass_dependence(plateaus).value();
  EXPECT_TRUE(steps.trends);
  EXPECT_TRUE(steps.leans);
  EXPECT_NEAR(lag_one_limit(10), -0.1 + 2.326 / std::sqrt(10.0), 1e-12);
}

}  // namespace
}  // namespace quorlane
