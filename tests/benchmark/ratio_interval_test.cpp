// The bootstrap interval of a ratio of medians against series whose resampled medians take a
// few values with chances worked out by hand.
#include "benchmark/ratio_interval.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

// In each case the resampled median takes two or three values, so the interval's ends are
// those values wherever the chances leave 2.5 % well inside one of them; 10,000 resamples put
// the count beyond an end hundreds away from the 250 that would move it.
//  - Six values of which one is 4 and five are 2: a resample of six has X ~ Binomial(6, 1/6)
//    fours; its median (the mean of the 3rd and 4th smallest) is 2 for X <= 2 (93.8 %), 3 for
//    X = 3 (5.4 %) and 4 beyond (0.9 %). Over a constant 1: 2 ... 3.
//  - Three 1s and three 2s: X ~ Binomial(6, 1/2); the median is 1 (34.4 %), 1.5 (31.3 %) or
//    2 (34.4 %): 1 ... 2, which holds 1.
//  - The same spread in the reference: 2 over five 1s and a 2 is 2 (93.8 %), 4/3 (5.4 %) or 1
//    (0.9 %): 4/3 ... 2.
//  - Constant series: exactly their ratio.
TEST(RatioIntervalTest, MatchesTheWorkedDistributionsOfResampledMedians) {
  const struct {
    const char* name;
    std::vector<double> series, reference;
    double low, high;
    bool holds_one;
  } cases[] = {
      {"one_slow_value", {2, 2, 4, 2, 2, 2}, {1, 1, 1, 1, 1, 1}, 2, 3, false},
      {"halves", {1, 2, 1, 2, 1, 2}, {1, 1, 1, 1, 1, 1}, 1, 2, true},
      {"spread_in_the_reference", {2, 2, 2, 2, 2, 2}, {1, 1, 2, 1, 1, 1}, 4.0 / 3, 2, false},
      {"constant", {3, 3, 3, 3, 3, 3, 3}, {1.5, 1.5, 1.5, 1.5, 1.5, 1.5}, 2, 2, false},
      {"faster_than_the_reference", {1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, 0.5, 0.5, false},
  };
  for (const auto& c : cases) {
    const std::optional<RatioInterval> interval = ratio_interval(c.series, c.reference);
    ASSERT_TRUE(interval.has_value()) << c.name;
    EXPECT_DOUBLE_EQ(interval->low, c.low) << c.name;
    EXPECT_DOUBLE_EQ(interval->high, c.high) << c.name;
    EXPECT_EQ(interval->holds_one(), c.holds_one) << c.name;
  }
}

// The same values give the same interval to the last bit, in whatever order they come.
TEST(RatioIntervalTest, DependsOnlyOnTheValues) {
  const std::vector<double> series = {1.31, 1.27, 1.35, 1.29, 1.30, 1.42, 1.28, 1.33};
  const std::vector<double> shuffled = {1.42, 1.28, 1.31, 1.33, 1.27, 1.30, 1.35, 1.29};
  const std::vector<double> reference = {1.20, 1.22, 1.19, 1.25, 1.21, 1.20, 1.23};
  const std::optional<RatioInterval> first = ratio_interval(series, reference);
  const std::optional<RatioInterval> again = ratio_interval(shuffled, reference);
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->low, again->low);
  EXPECT_EQ(first->high, again->high);
  // Within the extreme ratios of the values, about the ratio of the medians (1.305 / 1.21).
  EXPECT_GE(first->low, 1.27 / 1.25);
  EXPECT_LT(first->low, 1.305 / 1.21);
  EXPECT_GT(first->high, 1.305 / 1.21);
  EXPECT_LE(first->high, 1.42 / 1.19);
  EXPECT_FALSE(first->holds_one());
}

// Either series shorter than a distribution-free interval of its median needs (6) gives none.
TEST(RatioIntervalTest, NeedsSixValuesInEachSeries) {
  const std::vector<double> five = {1, 1, 1, 1, 1};
  const std::vector<double> six = {1, 1, 1, 1, 1, 1};
  const std::vector<double> one = {1};
  EXPECT_FALSE(ratio_interval(five, six).has_value());
  EXPECT_FALSE(ratio_interval(six, five).has_value());
  EXPECT_FALSE(ratio_interval(one, one).has_value());
  EXPECT_TRUE(ratio_interval(six, six).has_value());
  EXPECT_FALSE(enough_for_interval(5));
  EXPECT_TRUE(enough_for_interval(6));
}

}  // namespace
}  // namespace quorlane
