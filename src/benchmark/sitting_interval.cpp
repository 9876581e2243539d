// The interval between sittings: Welch's t on the logarithms of the sittings' medians.
#include "benchmark/sitting_interval.h"

#include <algorithm>
#include <cmath>

#include "benchmark/statistics.h"
#include "benchmark/student_t.h"

namespace quorlane {
namespace {

std::vector<double> log_medians(std::span<const Sitting> sittings) {
  std::vector<double> logs;
  for (const Sitting& sitting : sittings) {
    // A sitting without statistics is left out, so the result can be shorter than the input;
    // sitting_ratio_interval compares the sizes to notice this.
    if (const std::optional<SpanStatistics> statistics = span_statistics(sitting))
      logs.push_back(std::log(statistics->median));
  }
  return logs;
}

double mean_of(const std::vector<double>& values) {
  double sum = 0;
  for (const double value : values)
    sum += value;
  return sum / static_cast<double>(values.size());
}

double variance_of(const std::vector<double>& values) {
  const double mean = mean_of(values);
  double sum = 0;
  for (const double value : values)
    sum += (value - mean) * (value - mean);
  // Divides by one less than the count, so callers must pass at least two values.
  return sum / static_cast<double>(values.size() - 1);
}

}  // namespace

double sitting_ratio(std::span<const Sitting> series, std::span<const Sitting> reference) {
  // A difference of mean logarithms is the logarithm of a ratio of geometric means: medians 2 and
  // 8 against 1 and 4 give 4 / 2 = 2. Each side needs at least one median, or mean_of divides by
  // zero.
  return std::exp(mean_of(log_medians(series)) - mean_of(log_medians(reference)));
}

std::optional<RatioInterval> sitting_ratio_interval(std::span<const Sitting> series,
                                                    std::span<const Sitting> reference,
                                                    double confidence) {
  const std::vector<double> a = log_medians(series);
  const std::vector<double> b = log_medians(reference);
  if (a.size() < 2 || b.size() < 2 || a.size() != series.size() || b.size() != reference.size())
    return std::nullopt;
  const double difference = mean_of(a) - mean_of(b);
  // The squared standard error of each side's mean; the two add up because the sides are taken as
  // independent.
  const double share_a = variance_of(a) / static_cast<double>(a.size());
  const double share_b = variance_of(b) / static_cast<double>(b.size());
  const double standard_error = std::sqrt(share_a + share_b);
  // Without spread, the degrees and the score below would both divide by zero.
  if (!(standard_error > 0)) {
    // Every sitting of each gave the same median: nothing shows a spread to widen it by.
    const double ratio = std::exp(difference);
    return RatioInterval{.low = ratio, .high = ratio, .p_value = difference == 0 ? 1.0 : 0.0};
  }
  // The Welch-Satterthwaite degrees of freedom, seldom a whole number: equal shares from 5
  // sittings each give 4 / (1/4 + 1/4) = 8, and the side with the larger share weighs more when
  // they differ.
  const double degrees = (share_a + share_b) * (share_a + share_b) /
                         (share_a * share_a / static_cast<double>(a.size() - 1) +
                          share_b * share_b / static_cast<double>(b.size() - 1));
  // Two-sided: a confidence of 0.95 asks for the 0.975 quantile, leaving 2.5 % beyond either end.
  const double t = student_t_quantile((1 + confidence) / 2, degrees);
  const double score = std::fabs(difference) / standard_error;
  // Symmetric around the difference of logarithms, the ends become the ratio divided and
  // multiplied by one factor, so low stays above 0.
  return RatioInterval{.low = std::exp(difference - t * standard_error),
                       .high = std::exp(difference + t * standard_error),
                       .p_value = 2 * (1 - student_t_probability(score, degrees))};
}

SittingSpread sitting_spread(std::span<const Sitting> sittings) {
  SittingSpread spread;
  double squares = 0;
  std::size_t degrees = 0;
  for (const Sitting& sitting : sittings) {
    // One pass alone has no spread, and variance_of would divide by zero.
    if (sitting.size() < 2) continue;
    std::vector<double> logs;
    for (const double pass : sitting)
      logs.push_back(std::log(pass));
    // Multiplying back gives the sum of squares, so sittings pool by their degrees: 5 and 3 passes
    // add 4 and 2, and the total is divided by 6.
    squares += variance_of(logs) * static_cast<double>(logs.size() - 1);
    degrees += logs.size() - 1;
  }
  if (degrees > 0) spread.within = std::sqrt(squares / static_cast<double>(degrees));
  const std::vector<double> medians = log_medians(sittings);
  // Fewer than two medians leave between at its initial value.
  if (medians.size() >= 2) spread.between = std::sqrt(variance_of(medians));
  return spread;
}

}  // namespace quorlane
