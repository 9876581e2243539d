// The statistics of a series against values worked out by hand.
#include "benchmark/statistics.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quorlane {
namespace {

struct StatisticsCase {
  const char* name;
  std::vector<double> values;
  double mean;
  std::optional<double> standard_deviation;
  double median;
  double median_absolute_deviation;
  double minimum;
  double maximum;
};

class StatisticsTest : public testing::TestWithParam<StatisticsCase> {};

TEST_P(StatisticsTest, MatchesTheWorkedValues) {
  const StatisticsCase& worked = GetParam();
  const std::optional<SpanStatistics> statistics = span_statistics(worked.values);
  ASSERT_TRUE(statistics.has_value());
  EXPECT_EQ(statistics->count, static_cast<int>(worked.values.size()));
  EXPECT_DOUBLE_EQ(statistics->mean, worked.mean);
  ASSERT_EQ(statistics->standard_deviation.has_value(), worked.standard_deviation.has_value());
  if (worked.standard_deviation) {
    EXPECT_NEAR(*statistics->standard_deviation, *worked.standard_deviation, 1e-12);
  }
  EXPECT_DOUBLE_EQ(statistics->median, worked.median);
  EXPECT_DOUBLE_EQ(statistics->median_absolute_deviation, worked.median_absolute_deviation);
  EXPECT_DOUBLE_EQ(statistics->minimum, worked.minimum);
  EXPECT_DOUBLE_EQ(statistics->maximum, worked.maximum);
}

// Worked by hand. {2, 4, 4, 4, 5, 5, 7, 9}: mean 5, squares 32, sample variance 32 / 7;
// median (4 + 5) / 2 = 4.5, deviations {2.5, 0.5, 0.5, 0.5, 0.5, 0.5, 2.5, 4.5}, MAD 0.5.
// {3, 1, 2}: unsorted; mean 2, variance (1 + 1 + 0) / 2 = 1, median 2, deviations {1, 1, 0}.
// {1, 2, 3, 100}: an outlier moves the mean (26.5) but hardly the median (2.5) or MAD (1).
INSTANTIATE_TEST_SUITE_P(
    WorkedSeries, StatisticsTest,
    testing::Values(
        StatisticsCase{"OneValue", {1.25}, 1.25, std::nullopt, 1.25, 0, 1.25, 1.25},
        StatisticsCase{"EvenCount", {2, 4, 4, 4, 5, 5, 7, 9}, 5, 2.138089935299395, 4.5, 0.5, 2, 9},
        StatisticsCase{"Unsorted", {3, 1, 2}, 2, 1, 2, 1, 1, 3},
        StatisticsCase{"Outlier", {1, 2, 3, 100}, 26.5, 49.00680224893955, 2.5, 1, 1, 100}),
    [](const testing::TestParamInfo<StatisticsCase>& info) { return info.param.name; });

// The middle two of an even count near the largest double: their sum would be infinite, their
// midpoint is not. The mean is not asked of such values: it is infinite.
TEST(StatisticsTest, TheMedianOfTheLargestValuesIsFinite) {
  const double largest = std::numeric_limits<double>::max();
  const std::vector<double> values = {largest, largest, largest / 2, largest};
  const std::optional<SpanStatistics> statistics = span_statistics(values);
  ASSERT_TRUE(statistics.has_value());
  EXPECT_EQ(statistics->median, largest);
  EXPECT_EQ(statistics->median_absolute_deviation, 0);

  const std::vector<double> two = {largest, largest / 2};
  EXPECT_EQ(span_statistics(two)->median, largest * 0.75);
}

TEST(StatisticsTest, AnEmptySeriesHasNone) {
  EXPECT_FALSE(span_statistics({}).has_value());
}

}  // namespace
}  // namespace quorlane
