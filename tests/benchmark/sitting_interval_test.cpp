// The interval between sittings, the t distribution beneath it and Holm's widening: worked
// values, and a simulation of drifting sittings from a fixed seed that shows its coverage.
#include "benchmark/sitting_interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "benchmark/multiple_comparisons.h"
#include "benchmark/student_t.h"

namespace quorlane {
namespace {

// Quantiles as the printed tables give them, to their three decimals.
TEST(StudentTTest, QuantilesMatchThePrintedTables) {
  const struct {
    double probability, degrees, t;
  } cases[] = {
      {0.975, 1, 12.706},  {0.975, 2, 4.303},  {0.975, 4, 2.776}, {0.975, 10, 2.228},
      {0.975, 30, 2.042},  {0.995, 3, 5.841},  {0.9, 5, 1.476},   {0.025, 4, -2.776},
      {0.975, 1e6, 1.960}, {0.9875, 2.5, 5.0}, {0.5, 7, 0.0},
  };
  for (const auto& c : cases) {
    if (c.degrees == 2.5) {
      // Not whole degrees, as Welch's approximation gives them: between its neighbours.
      const double t = student_t_quantile(c.probability, c.degrees);
      EXPECT_GT(t, student_t_quantile(c.probability, 3)) << c.degrees;
      EXPECT_LT(t, student_t_quantile(c.probability, 2)) << c.degrees;
      continue;
    }
    EXPECT_NEAR(student_t_quantile(c.probability, c.degrees), c.t, 0.0006)
        << c.probability << " at " << c.degrees;
    EXPECT_NEAR(student_t_probability(c.t, c.degrees), c.probability, 0.0005) << c.degrees;
  }
}

// Sittings that drift from one process to the next by a lognormal factor of sd `between`,
// each of `passes` passes of lognormal spread `within` about its level, at a true `level`.
std::vector<Sitting> drifting_sittings(std::mt19937_64& draws, int count, int passes, double level,
                                       double between, double within) {
  std::normal_distribution<double> normal(0, 1);
  std::vector<Sitting> sittings;
  for (int s = 0; s < count; ++s) {
    const double sitting_level = level * std::exp(between * normal(draws));
    Sitting sitting;
    for (int p = 0; p < passes; ++p)
      sitting.push_back(sitting_level * std::exp(within * normal(draws)));
    sittings.push_back(std::move(sitting));
  }
  return sittings;
}

// The case that a verdict rests on: sittings drifting 1.8 %, passes 0.8 % within them, five
// passes a sitting. From 2 to 20 sittings the 95 % interval holds the true ratio (1, and 1.03)
// in at least 95 % of 4,000 pairs, less three binomial standard deviations (0.0105): narrower
// would call equal machines different too often. Welch's degrees of freedom make it cautious
// for the fewest sittings (about 0.98 at two in each), but never wider than 0.99 holds.
TEST(SittingIntervalTest, KeepsItsCoverageFromTwoToTwentySittings) {
  std::mt19937_64 draws(20270102);
  constexpr int trials = 4000;
  for (const int count : {2, 3, 5, 10, 20}) {
    for (const double ratio : {1.0, 1.03}) {
      int held = 0;
      for (int trial = 0; trial < trials; ++trial) {
        const std::vector<Sitting> series = drifting_sittings(draws, count, 5, ratio, 0.018, 0.008);
        const std::vector<Sitting> reference = drifting_sittings(draws, count, 5, 1, 0.018, 0.008);
        const std::optional<RatioInterval> interval = sitting_ratio_interval(series, reference);
        ASSERT_TRUE(interval.has_value());
        if (interval->low <= ratio && ratio <= interval->high) ++held;
      }
      const double coverage = static_cast<double>(held) / trials;
      EXPECT_GE(coverage, 0.95 - 0.0105) << count << " sittings, ratio " << ratio;
      EXPECT_LE(coverage, 0.99) << count << " sittings, ratio " << ratio;
      std::printf("%2d sittings, true ratio %.2f: coverage %.4f\n", count, ratio, coverage);
    }
  }
}

// Its p-value agrees with its interval: below 0.05 exactly where the 95 % interval leaves out
// 1, and a wider confidence widens it about the same ratio.
TEST(SittingIntervalTest, ItsPValueAndWideningAgreeWithTheInterval) {
  std::mt19937_64 draws(7);
  for (int trial = 0; trial < 200; ++trial) {
    const std::vector<Sitting> series = drifting_sittings(draws, 4, 5, 1.02, 0.018, 0.008);
    const std::vector<Sitting> reference = drifting_sittings(draws, 3, 5, 1, 0.018, 0.008);
    const RatioInterval interval = sitting_ratio_interval(series, reference).value();
    EXPECT_EQ(interval.p_value < 0.05, !interval.holds_one()) << trial;
    const RatioInterval wider = sitting_ratio_interval(series, reference, 0.99).value();
    EXPECT_LT(wider.low, interval.low);
    EXPECT_GT(wider.high, interval.high);
    const double ratio = sitting_ratio(series, reference);
    EXPECT_NEAR(std::log(wider.low) + std::log(wider.high), 2 * std::log(ratio), 1e-12);
    // Swapped, the interval is the reciprocal one.
    const RatioInterval swapped = sitting_ratio_interval(reference, series).value();
    EXPECT_NEAR(swapped.low, 1 / interval.high, 1e-12);
    EXPECT_NEAR(swapped.high, 1 / interval.low, 1e-12);
  }
}

TEST(SittingIntervalTest, NeedsTwoSittingsInEachAndCentresOnTheirMedians) {
  const std::vector<Sitting> one = {{1.0, 1.1, 1.2}};
  const std::vector<Sitting> two = {{1.0, 1.1, 1.2}, {1.2, 1.3, 1.4}};
  const std::vector<Sitting> with_empty = {{1.0, 1.1, 1.2}, {}};
  EXPECT_FALSE(sitting_ratio_interval(one, two).has_value());
  EXPECT_FALSE(sitting_ratio_interval(two, one).has_value());
  EXPECT_FALSE(sitting_ratio_interval(with_empty, two).has_value());
  // The medians 1.1 and 1.3 against 2.2 and 2.6: every sitting exactly twice as slow.
  const std::vector<Sitting> doubled = {{2.0, 2.2, 9.0}, {2.6, 2.4, 2.8}};
  EXPECT_NEAR(sitting_ratio(doubled, two), 2, 1e-12);
  const RatioInterval exact = sitting_ratio_interval(doubled, two).value();
  EXPECT_LT(exact.low, 2);
  EXPECT_GT(exact.high, 2);
  // Sittings of one median each: no spread to widen by, the interval is the ratio itself.
  const std::vector<Sitting> steady = {{1.0, 1.0}, {1.0, 1.0}};
  const std::vector<Sitting> steady_slower = {{1.5, 1.5}, {1.5, 1.5, 1.5}};
  const RatioInterval point = sitting_ratio_interval(steady_slower, steady).value();
  EXPECT_DOUBLE_EQ(point.low, 1.5);
  EXPECT_DOUBLE_EQ(point.high, 1.5);
  EXPECT_EQ(point.p_value, 0);
  EXPECT_EQ(sitting_ratio_interval(steady, steady)->p_value, 1);
}

TEST(SittingSpreadTest, TellsTheSpreadWithinFromTheSpreadBetween) {
  // Constant passes in sittings of medians e^0 and e^0.02: nothing within, 0.02 / sqrt(2)
  // between.
  const std::vector<Sitting> drifting = {{1, 1, 1}, {std::exp(0.02), std::exp(0.02)}};
  const SittingSpread drift = sitting_spread(drifting);
  EXPECT_DOUBLE_EQ(drift.within.value(), 0);
  EXPECT_NEAR(drift.between.value(), 0.02 / std::sqrt(2.0), 1e-12);
  // One sitting: the spread of its logarithms within, nothing between.
  const std::vector<Sitting> alone = {{std::exp(-0.01), 1, std::exp(0.01)}};
  const SittingSpread single = sitting_spread(alone);
  EXPECT_NEAR(single.within.value(), 0.01, 1e-12);
  EXPECT_FALSE(single.between.has_value());
  // Sittings of one pass each: nothing within.
  const std::vector<Sitting> single_passes = {{1}, {2}};
  EXPECT_FALSE(sitting_spread(single_passes).within.has_value());
}

TEST(HolmTest, RanksTheComparisonsByTheirPValues) {
  const struct {
    std::vector<double> p_values, confidences;
  } cases[] = {
      {{0.2}, {0.95}},
      {{0.01, 0.04, 0.03}, {1 - 0.05 / 3, 0.95, 1 - 0.05 / 2}},
      {{0.5, 0.001}, {0.95, 0.975}},
      // Ties share the widest level of their ranks.
      {{0.02, 0.02, 0.3}, {1 - 0.05 / 3, 1 - 0.05 / 3, 0.95}},
  };
  for (const auto& c : cases) {
    const std::vector<double> confidences = holm_confidences(c.p_values, 0.95);
    ASSERT_EQ(confidences.size(), c.confidences.size());
    for (std::size_t i = 0; i < confidences.size(); ++i)
      EXPECT_DOUBLE_EQ(confidences[i], c.confidences[i]) << i;
  }
}

}  // namespace
}  // namespace quorlane
