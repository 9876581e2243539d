// Mean, standard deviation, median, median absolute deviation and range of a series.
#include "benchmark/statistics.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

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
  std::vector<double> sorted(values.begin(), values.end());
  statistics.median = median_of(sorted);
  statistics.minimum = sorted.front();
  statistics.maximum = sorted.back();
  std::vector<double> deviations;
  deviations.reserve(values.size());
  for (const double value : values)
    deviations.push_back(std::fabs(value - statistics.median));
  statistics.median_absolute_deviation = median_of(deviations);
  return statistics;
}

}  // namespace quorlane
