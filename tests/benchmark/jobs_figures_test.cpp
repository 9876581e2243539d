// The figures of a run of copies, on worked values: the slowest copy, the points per second
// and the scaling with their intervals, and none where there are too few passes for one.
#include "benchmark/jobs_figures.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

TEST(JobsFiguresTest, TheSlowestCopySetsTheThroughputAndTheScaling) {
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
  EXPECT_DOUBLE_EQ(f.together_points_per_second, 4 * 1000 / 2.5);
  EXPECT_DOUBLE_EQ(f.share_of_linear, 0.8);
  EXPECT_DOUBLE_EQ(f.scaling, 3.2);
  ASSERT_TRUE(f.together_median_interval && f.alone_median_interval);
  EXPECT_DOUBLE_EQ(f.together_median_interval->low, 2.5);
  ASSERT_TRUE(f.together_points_per_second_interval && f.alone_points_per_second_interval);
  EXPECT_DOUBLE_EQ(f.together_points_per_second_interval->low, 1600);
  EXPECT_DOUBLE_EQ(f.alone_points_per_second_interval->high, 500);
  ASSERT_TRUE(f.scaling_interval && f.share_of_linear_interval);
  EXPECT_DOUBLE_EQ(f.scaling_interval->low, 3.2);
  EXPECT_DOUBLE_EQ(f.scaling_interval->high, 3.2);
  EXPECT_DOUBLE_EQ(f.share_of_linear_interval->low, 0.8);
}

TEST(JobsFiguresTest, IntervalsComeFromTheOrderStatisticsOfTheSlowestCopy) {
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
  ASSERT_TRUE(f.together_points_per_second_interval);
  EXPECT_DOUBLE_EQ(f.together_points_per_second_interval->low, 200 / 2.7);
  EXPECT_DOUBLE_EQ(f.together_points_per_second_interval->high, 200 / 2.1);
  EXPECT_DOUBLE_EQ(f.scaling, 2 * 1.4 / 2.4);
  ASSERT_TRUE(f.scaling_interval);
  EXPECT_LT(f.scaling_interval->low, f.scaling);
  EXPECT_GT(f.scaling_interval->high, f.scaling);
  EXPECT_DOUBLE_EQ(f.scaling_interval->low, 2 * f.share_of_linear_interval->low);
}

TEST(JobsFiguresTest, FewerThanSixPassesHaveNoIntervals) {
  const JobsFigures f = jobs_figures(std::vector<double>{2.0}, {{2.0}, {4.0}}, 10);
  EXPECT_EQ(f.slowest_copy, 2);
  EXPECT_DOUBLE_EQ(f.scaling, 1.0);
  EXPECT_DOUBLE_EQ(f.share_of_linear, 0.5);
  EXPECT_FALSE(f.alone_median_interval);
  EXPECT_FALSE(f.together_median_interval);
  EXPECT_FALSE(f.together_points_per_second_interval);
  EXPECT_FALSE(f.scaling_interval);
  EXPECT_FALSE(f.share_of_linear_interval);
}

}  // namespace
}  // namespace quorlane
