// How much slower one report is than another where each was measured in sittings (processes
// of their own, each with its warm-up and passes): the ratio of their times, with an interval
// that counts the drift between sittings as well as the spread of the passes within them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "benchmark/ratio_interval.h"

namespace quorlane {

// One sitting: its counted passes' seconds, in order.
using Sitting = std::vector<double>;

// Welch's t interval of the difference of the mean logarithms of the sittings' medians, taken
// back to a ratio: exp(d -+ t se), with d = mean(log m_series) - mean(log m_reference), se from
// the two samples' variances, t the quantile of Student's t at Welch-Satterthwaite's degrees
// of freedom. A sitting's median carries its passes' spread with it, so the sittings' spread
// holds both levels. Needs two sittings or more in each, every pass above 0; none otherwise.
std::optional<RatioInterval> sitting_ratio_interval(std::span<const Sitting> series,
                                                    std::span<const Sitting> reference,
                                                    double confidence = ratio_interval_confidence);

// The ratio of the two reports' times as the interval above centres it: the ratio of the
// geometric means of their sittings' medians (of one sitting, its median).
double sitting_ratio(std::span<const Sitting> series, std::span<const Sitting> reference);

// The spread of a report's passes at each level, as a share of its time (standard deviations
// of the logarithms): within a sitting, pooled over its sittings of two passes or more; and
// between the sittings' medians, for two sittings or more.
struct SittingSpread {
  std::optional<double> within;
  std::optional<double> between;
};

SittingSpread sitting_spread(std::span<const Sitting> sittings);

}  // namespace quorlane
