// The ratio of two medians and its propagated uncertainty.
#include "benchmark/relative_speed.h"

#include <cmath>

namespace quorlane {

// Turns each deviation into a fraction of its own median, so that the two can be combined.
RelativeSpeed relative_speed(double median, double median_absolute_deviation, double fastest_median,
                             double fastest_median_absolute_deviation) {
  const double ratio = median / fastest_median;
  const double relative = median_absolute_deviation / median;
  const double fastest_relative = fastest_median_absolute_deviation / fastest_median;
  // Medians 12 and 10 with deviations 0.36 and 0.4: hypot(0.03, 0.04) = 0.05, times the ratio 1.2
  // gives 0.06.
  return {.ratio = ratio, .uncertainty = ratio * std::hypot(relative, fastest_relative)};
}

}  // namespace quorlane
