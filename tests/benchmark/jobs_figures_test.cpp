// The figures of a run of copies, on worked values: the copies' summed points per second and
// the scaling with their intervals, the slowest copy as a detail, none where there are too few
// passes for an interval; and, simulated, how often the scaling's interval holds the truth.
#include "benchmark/jobs_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorlane {
namespace {

TEST(JobsFiguresTest, TheCopiesRatesAddUpToTheThroughputAndTheScaling) {
  // 6 passes each: the fewest with intervals. Each series constant, so that every interval is
  // its point: the medians' (order statistics) and the ratio's (bootstrap) alike.
  const std::vector<double> alone(6, 2.0);
  const std::vector<std::vector<double>> together{
      std::vector<double>(6, 2.0), std::vector<double>(6, 2.5), std::vector<double>(6, 2.5),
      std::vector<double>(6, 2.25)};
  const JobsFigures f = jobs_figures(alone, together, 1000);
  EXPECT_EQ(f.copies, 4);
  EXPECT_EQ(f.slowest_copy, 2);  // the first of the two slowest
  EXPECT_DOUBLE_EQ(f.alone_median_seconds, 2.0);
  EXPECT_DOUBLE_EQ(f.together_median_seconds, 2.5);
  EXPECT_DOUBLE_EQ(f.alone_points_per_second, 500);
  // Each copy's own rate, not the slowest copy's times four (1600).
  const double rate = 1000 / 2.0 + 1000 / 2.5 + 1000 / 2.5 + 1000 / 2.25;
  EXPECT_DOUBLE_EQ(f.together_points_per_second, rate);
  EXPECT_DOUBLE_EQ(f.scaling, rate / 500);
  EXPECT_DOUBLE_EQ(f.share_of_linear, rate / 500 / 4);
  ASSERT_TRUE(f.together_median_interval && f.alone_median_interval);
  EXPECT_DOUBLE_EQ(f.together_median_interval->low, 2.5);
  ASSERT_TRUE(f.together_points_per_second_interval && f.alone_points_per_second_interval);
  EXPECT_DOUBLE_EQ(f.together_points_per_second_interval->low, rate);
  EXPECT_DOUBLE_EQ(f.together_points_per_second_interval->high, rate);
  EXPECT_DOUBLE_EQ(f.alone_points_per_second_interval->high, 500);
  ASSERT_TRUE(f.scaling_interval && f.share_of_linear_interval);
  EXPECT_DOUBLE_EQ(f.scaling_interval->low, rate / 500);
  EXPECT_DOUBLE_EQ(f.scaling_interval->high, rate / 500);
  EXPECT_DOUBLE_EQ(f.share_of_linear_interval->low, rate / 500 / 4);
}

TEST(JobsFiguresTest, TheSlowestCopysMedianHasItsOrderStatisticsInterval) {
  // 9 spans: the distribution-free interval runs from the 2nd smallest to the 2nd largest
  // (1 - 2 P(B <= 1) = 1 - 20 / 512 for B ~ Binomial(9, 1/2), at least 0.95).
  const std::vector<double> alone{1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8};
  const std::vector<std::vector<double>> together{{2.8, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7},
                                                  std::vector<double>(9, 1.0)};
  const JobsFigures f = jobs_figures(alone, together, 100);
  EXPECT_EQ(f.slowest_copy, 1);
  EXPECT_DOUBLE_EQ(f.together_median_seconds, 2.4);
  ASSERT_TRUE(f.together_median_interval);
  EXPECT_DOUBLE_EQ(f.together_median_interval->low, 2.1);
  EXPECT_DOUBLE_EQ(f.together_median_interval->high, 2.7);
  EXPECT_DOUBLE_EQ(f.together_points_per_second, 100 / 2.4 + 100 / 1.0);
  EXPECT_DOUBLE_EQ(f.scaling, 1.4 / 2.4 + 1.4 / 1.0);
  // The resampled sums straddle the figures, the scaling's and the throughput's alike.
  ASSERT_TRUE(f.together_points_per_second_interval);
  EXPECT_LT(f.together_points_per_second_interval->low, f.together_points_per_second);
  EXPECT_GT(f.together_points_per_second_interval->high, f.together_points_per_second);
  ASSERT_TRUE(f.scaling_interval);
  EXPECT_LT(f.scaling_interval->low, f.scaling);
  EXPECT_GT(f.scaling_interval->high, f.scaling);
  EXPECT_DOUBLE_EQ(f.scaling_interval->low, 2 * f.share_of_linear_interval->low);
}

TEST(JobsFiguresTest, FewerThanSixPassesHaveNoIntervals) {
  const JobsFigures f = jobs_figures(std::vector<double>{2.0}, {{2.0}, {4.0}}, 10);
  EXPECT_EQ(f.slowest_copy, 2);
  EXPECT_DOUBLE_EQ(f.scaling, 1.5);
  EXPECT_DOUBLE_EQ(f.share_of_linear, 0.75);
  EXPECT_FALSE(f.alone_median_interval);
  EXPECT_FALSE(f.together_median_interval);
  EXPECT_FALSE(f.together_points_per_second_interval);
  EXPECT_FALSE(f.scaling_interval);
  EXPECT_FALSE(f.share_of_linear_interval);
}

// A small generator of its own, so that the simulation is the same on every host.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  double uniform() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state_ >> 11) * 0x1p-53;
  }
  // A pass's span: 1 s and a skewed noise, as passes disturbed now and then are: the median of
  // its distribution is 1 + 0.02 * median(u^3) = 1 + 0.02 / 8.
  double span() {
    const double u = uniform();
    return 1 + 0.02 * u * u * u;
  }

 private:
  std::uint64_t state_;
};

TEST(JobsFiguresTest, TheScalingsIntervalHoldsTheTruthAsOftenAsItSays) {
  // Fifteen equal copies and the copy alone, ten passes each, from one distribution: the true
  // scaling is 15. The slowest copy's median, picked after the fact, sits above the true median,
  // so an interval built on it misses far more often than one run in twenty.
  constexpr int copies = 15;
  constexpr int passes = 10;
  constexpr int trials = 200;
  Draws draws(20270102);
  int held = 0;
  for (int trial = 0; trial < trials; ++trial) {
    std::vector<double> alone(passes);
    for (double& span : alone)
      span = draws.span();
    std::vector<std::vector<double>> together(copies, std::vector<double>(passes));
    for (std::vector<double>& copy : together) {
      for (double& span : copy)
        span = draws.span();
    }
    const JobsFigures f = jobs_figures(alone, together, 1);
    ASSERT_TRUE(f.scaling_interval);
    if (f.scaling_interval->low <= copies && copies <= f.scaling_interval->high) ++held;
  }
  const double coverage = static_cast<double>(held) / trials;
  EXPECT_GT(coverage, 0.92);
  EXPECT_LT(coverage, 0.99);
}

}  // namespace
}  // namespace quorlane
