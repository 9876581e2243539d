// Summary statistics of a series of measurements, such as the monotonic spans of the counted
// passes, the distribution-free interval of their median and the rule that finds outliers:
// pure functions of the values.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quorlane {

// The confidence that median_interval asks of its interval.
inline constexpr double median_interval_confidence = 0.95;

// A confidence interval of the median that assumes nothing of the values' distribution but
// that they are independent draws of one: the k-th smallest and the k-th largest of n values
// hold the true median unless at most k - 1 of the n fall on one side of it, which has the
// binomial chance 2 P(B <= k - 1), B ~ Binomial(n, 1/2). k is the largest that leaves the
// interval's coverage, 1 - 2 P(B <= k - 1), at least median_interval_confidence.
struct MedianInterval {
  double low = 0;
  double high = 0;
  double coverage = 0;  // the chance that it holds the true median: at least 0.95
};

// What a series of values comes to, its median's interval included.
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
  std::optional<MedianInterval> median_interval;  // none for fewer than 6 values
  // The precision that the interval gives: the larger distance from the median to an end of
  // it, as a fraction of the median. None where there is no interval or the median is not
  // above 0.
  std::optional<double> relative_half_width;
};

// Every statistic of `values` above, computed at once from one sorted copy; none for an empty
// series. The values may come in any order. The functions below give single figures of it.
std::optional<SpanStatistics> span_statistics(std::span<const double> values);

// The ranks (counted from 1 in the sorted values) of the interval's ends for `count` values:
// (k, count - k + 1). None for fewer than 6 values, where even the smallest and the largest
// hold the median with a chance under 0.95 (0.9375 for 5).
std::optional<std::pair<int, int>> median_interval_ranks(int count);

// The interval of the median of `values`, in any order (span_statistics); none for fewer
// than 6.
std::optional<MedianInterval> median_interval(std::span<const double> values);

// The precision that the median's interval gives of `values` (span_statistics).
std::optional<double> relative_half_width(std::span<const double> values);

// Iglewicz and Hoaglin's modified Z-score, 0.6745 (x - median) / MAD, beyond which a value is
// an outlier (the rule that hyperfine applies to its runs too).
inline constexpr double outlier_score_limit = 3.5;

// Each value's modified Z-score, in the values' order. Where the MAD is 0 (more than half the
// values equal), a value off the median scores infinity with its sign and the others 0.
std::vector<double> modified_z_scores(std::span<const double> values);

// The positions of the values whose modified Z-score lies beyond +-outlier_score_limit.
std::vector<std::size_t> outlier_positions(std::span<const double> values);

// The positions of the slow outliers of passes' spans: a modified Z-score above
// outlier_score_limit, on the slow side only (a pass can be slowed by anything, made faster by
// nothing). The spread it divides by has a floor: where the MAD is 0 (more than half the
// passes equal) it is the mean absolute deviation from the median, scaled to match the MAD of
// normal values (0.8453 of it); never less than `least_deviation`, the clock's step, below
// which two spans cannot be told apart; and widened by n / (n - 2) for n values, since the
// MAD of few values runs small.
std::vector<std::size_t> slow_outlier_positions(std::span<const double> values,
                                                double least_deviation);

}  // namespace quorlane
