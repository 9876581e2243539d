// Summary statistics of a series of measurements, such as the monotonic spans of the counted
// passes: pure functions of the values.
#pragma once

#include <optional>
#include <span>

namespace quorlane {

struct SpanStatistics {
  int count = 0;
  double mean = 0;
  // The sample standard deviation (divided by count - 1); none for fewer than two values.
  std::optional<double> standard_deviation;
  double median = 0;  // of an even count, the mean of the two middle values
  // The median of the absolute deviations from the median, unscaled; 0 for one value.
  double median_absolute_deviation = 0;
  double minimum = 0;
  double maximum = 0;
};

// The statistics of `values`; none for an empty series. The values may come in any order.
std::optional<SpanStatistics> span_statistics(std::span<const double> values);

}  // namespace quorlane
