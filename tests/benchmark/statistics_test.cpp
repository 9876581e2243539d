// The statistics of a series, the interval of its median and its outliers, against values
// worked out by hand.
#include "benchmark/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The ranks of the interval's ends, worked from the binomial sums: for 10 values,
// P(B <= 1) = 11 / 1024 leaves 1 - 22 / 1024 = 0.9785, and P(B <= 2) = 56 / 1024 would leave
// 0.8906, so k = 2. They agree with the published tables of the sign test (20: 6 and 15;
// 100: 40 and 61).
struct RanksCase {
  int count;
  std::optional<std::pair<int, int>> ranks;
};

TEST(MedianIntervalTest, RanksMatchTheBinomialTables) {
  const RanksCase cases[] = {{0, std::nullopt}, {1, std::nullopt},   {5, std::nullopt},
                             {6, {{1, 6}}},     {8, {{1, 8}}},       {9, {{2, 8}}},
                             {10, {{2, 9}}},    {20, {{6, 15}}},     {50, {{18, 33}}},
                             {100, {{40, 61}}}, {1000, {{469, 532}}}};
  for (const RanksCase& worked : cases) {
    EXPECT_EQ(median_interval_ranks(worked.count), worked.ranks) << worked.count << " values";
  }
}

TEST(MedianIntervalTest, TakesTheOrderStatisticsOfUnsortedValues) {
  // Sorted: 1.7 1.8 1.9 1.95 2.0 2.05 2.1 2.2 2.3 5.1; the 2nd and the 9th.
  const std::vector<double> spans{1.9, 2.3, 1.7, 2.0, 5.1, 1.8, 2.1, 1.95, 2.05, 2.2};
  const std::optional<MedianInterval> interval = median_interval(spans);
  ASSERT_TRUE(interval.has_value());
  EXPECT_EQ(interval->low, 1.8);
  EXPECT_EQ(interval->high, 2.3);
  EXPECT_NEAR(interval->coverage, 1002.0 / 1024, 1e-12);

  // Six values: the whole range, with coverage 1 - 2 / 64.
  const std::optional<MedianInterval> six = median_interval(std::vector<double>{3, 1, 2, 6, 5, 4});
  ASSERT_TRUE(six.has_value());
  EXPECT_EQ(six->low, 1);
  EXPECT_EQ(six->high, 6);
  EXPECT_NEAR(six->coverage, 62.0 / 64, 1e-12);

  EXPECT_FALSE(median_interval(std::vector<double>{1, 2, 3, 4, 5}).has_value());
}

// Worked by hand. {-0.2, 0, 0.2, 4}: median 0.1, deviations {0.3, 0.1, 0.1, 3.9}, MAD 0.2,
// so 4 scores 0.6745 * 3.9 / 0.2 = 13.153. {0.5, 0.30, 0.29, 0.31, 0.30}: median 0.30, MAD 0.01,
// 0.5 scores 13.49. Passes of 1.86 ... 1.92 with a pre-empted 4.10 and a slow 2.29: median 1.90,
// MAD 0.03; 4.10 scores 49.5 and 2.29 scores 8.77, 1.86 only -0.90. {-1, -0.6745, 0, 0.6745,
// 3.4} and 3.6 for the last: median 0 and MAD 0.6745, so the last scores itself, just inside or
// just beyond 3.5. {1, 1, 1, 2}: MAD 0, so the value off the median is an outlier.
struct OutlierCase {
  const char* name;
  std::vector<double> values;
  std::vector<std::size_t> outliers;
};

class OutlierTest : public testing::TestWithParam<OutlierCase> {};

TEST_P(OutlierTest, FindsTheWorkedOutliers) {
  EXPECT_EQ(outlier_positions(GetParam().values), GetParam().outliers);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedSeries, OutlierTest,
    testing::Values(OutlierCase{"Empty", {}, {}}, OutlierCase{"OneValue", {50}, {}},
                    OutlierCase{"TwoFarApart", {1000, 0}, {}},
                    OutlierCase{"LowSpread", {-0.2, 0, 0.2}, {}},
                    OutlierCase{"OneFar", {-0.2, 0, 0.2, 4}, {3}},
                    OutlierCase{"FirstFar", {0.5, 0.30, 0.29, 0.31, 0.30}, {0}},
                    OutlierCase{
                        "PreemptedPasses", {1.86, 1.90, 1.88, 4.10, 1.92, 1.87, 2.29}, {3, 6}},
                    OutlierCase{"JustInside", {-1, -0.6745, 0, 0.6745, 3.4}, {}},
                    OutlierCase{"JustBeyond", {-1, -0.6745, 0, 0.6745, 3.6}, {4}},
                    OutlierCase{"NoDeviation", {1, 1, 1, 2}, {3}}),
    [](const testing::TestParamInfo<OutlierCase>& info) { return info.param.name; });

TEST(OutlierTest, ScoresAreTheModifiedZScores) {
  const std::vector<double> scores = modified_z_scores(std::vector<double>{-0.2, 0, 0.2, 4});
  const std::vector<double> worked{-1.01175, -0.33725, 0.33725, 13.15275};
  ASSERT_EQ(scores.size(), worked.size());
  for (std::size_t i = 0; i < worked.size(); ++i)
    EXPECT_NEAR(scores[i], worked[i], 1e-9) << i;
  const std::vector<double> flat = modified_z_scores(std::vector<double>{1, 1, 1, 2, 0});
  EXPECT_EQ(flat, (std::vector<double>{0, 0, 0, INFINITY, -INFINITY}));
}

}  // namespace
}  // namespace quorlane
