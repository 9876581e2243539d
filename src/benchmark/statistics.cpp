// Mean, standard deviation, median, median absolute deviation and range of a series; the
// interval of its median; its outliers.
#include "benchmark/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace quorlane {
namespace {

// The median of values sorted in place. Of an even count, the midpoint of the middle two:
// (a + b) / 2 wherever their sum cannot overflow, so the same double as ever, and halved
// before the sum near the largest doubles, where (a + b) / 2 would be infinite.
double median_of(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return std::midpoint(values[middle - 1], values[middle]);
}

// P(B = i) for B ~ Binomial(n, 1/2), through logarithms, so that no term overflows or
// vanishes for any n that a series can have.
double half_binomial_probability(int n, int i) {
  const double log_choose = std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0);
  return std::exp(log_choose - n * std::log(2.0));
}

// The median and the MAD of `values` (any order, not empty).
std::pair<double, double> median_and_deviation(std::span<const double> values) {
  std::vector<double> sorted(values.begin(), values.end());
  const double median = median_of(sorted);
  for (double& value : sorted)
    value = std::fabs(value - median);
  return {median, median_of(sorted)};
}

}  // namespace

std::optional<std::pair<int, int>> median_interval_ranks(int count) {
  // Grows k while the chance of k or fewer values on one side leaves enough coverage.
  int k = 0;
  double one_side = 0;  // P(B <= k - 1) for the k reached
  for (int next = 1; next <= count / 2; ++next) {
    const double with_next = one_side + half_binomial_probability(count, next - 1);
    if (1 - 2 * with_next < median_interval_confidence) break;
    k = next;
    one_side = with_next;
  }
  if (k == 0) return std::nullopt;
  return std::pair{k, count - k + 1};
}

std::optional<SpanStatistics> span_statistics(std::span<const double> values) {
  if (values.empty()) return std::nullopt;
  SpanStatistics statistics;
  statistics.count = static_cast<int>(values.size());
  const double count = static_cast<double>(values.size());
  statistics.mean = std::accumulate(values.begin(), values.end(), 0.0) / count;
  if (values.size() > 1) {
    double squares = 0;
    for (const double value : values)
      squares += (value - statistics.mean) * (value - statistics.mean);
    statistics.standard_deviation = std::sqrt(squares / (count - 1));
  }
  const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
  statistics.minimum = *smallest;
  statistics.maximum = *largest;
  std::vector<double> sorted(values.begin(), values.end());
  const double median = median_of(sorted);
  statistics.median = median;
  if (const std::optional<std::pair<int, int>> ranks = median_interval_ranks(statistics.count)) {
    double one_side = 0;
    for (int i = 0; i < ranks->first; ++i)
      one_side += half_binomial_probability(statistics.count, i);
    const MedianInterval interval{.low = sorted[static_cast<std::size_t>(ranks->first - 1)],
                                  .high = sorted[static_cast<std::size_t>(ranks->second - 1)],
                                  .coverage = 1 - 2 * one_side};
    statistics.median_interval = interval;
    if (median > 0) {
      statistics.relative_half_width =
          std::max(median - interval.low, interval.high - median) / median;
    }
  }
  for (double& value : sorted)
    value = std::fabs(value - median);
  statistics.median_absolute_deviation = median_of(sorted);
  return statistics;
}

std::optional<MedianInterval> median_interval(std::span<const double> values) {
  const std::optional<SpanStatistics> statistics = span_statistics(values);
  if (!statistics) return std::nullopt;
  return statistics->median_interval;
}

std::optional<double> relative_half_width(std::span<const double> values) {
  const std::optional<SpanStatistics> statistics = span_statistics(values);
  if (!statistics) return std::nullopt;
  return statistics->relative_half_width;
}

std::vector<double> modified_z_scores(std::span<const double> values) {
  std::vector<double> scores;
  if (values.empty()) return scores;
  const auto [median, deviation] = median_and_deviation(values);
  // 0.6745 is the 0.75 quantile of the standard normal distribution: it makes the MAD of
  // normal values an estimate of their standard deviation.
  constexpr double normal_quartile = 0.6745;
  constexpr double infinity = std::numeric_limits<double>::infinity();
  scores.reserve(values.size());
  for (const double value : values) {
    if (deviation > 0) {
      scores.push_back(normal_quartile * (value - median) / deviation);
    } else {
      scores.push_back(value > median ? infinity : value < median ? -infinity : 0.0);
    }
  }
  return scores;
}

std::vector<std::size_t> outlier_positions(std::span<const double> values) {
  std::vector<std::size_t> positions;
  const std::vector<double> scores = modified_z_scores(values);
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (std::fabs(scores[i]) > outlier_score_limit) positions.push_back(i);
  }
  return positions;
}

std::vector<std::size_t> slow_outlier_positions(std::span<const double> values,
                                                double least_deviation) {
  std::vector<std::size_t> positions;
  if (values.empty()) return positions;
  const auto [median, deviation] = median_and_deviation(values);
  double spread = deviation;
  if (!(spread > 0)) {
    // The mean absolute deviation of normal values is 0.7979 of their standard deviation, the
    // MAD 0.6745 of it: 0.6745 / 0.7979 = 0.8453.
    double sum = 0;
    for (const double value : values)
      sum += std::fabs(value - median);
    spread = 0.8453 * sum / static_cast<double>(values.size());
  }
  spread = std::max(spread, least_deviation);
  if (!(spread > 0)) return positions;
  // The MAD of few values runs small and varies much; n / (n - 2) makes up for it, so that
  // six or ten normal passes are no likelier to warn than thirty (3 to 4 % of runs).
  const double n = static_cast<double>(values.size());
  spread *= n > 2 ? n / (n - 2) : 1;
  constexpr double normal_quartile = 0.6745;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (normal_quartile * (values[i] - median) / spread > outlier_score_limit)
      positions.push_back(i);
  }
  return positions;
}

}  // namespace quorlane
