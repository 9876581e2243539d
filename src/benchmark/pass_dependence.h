// Whether a series of passes looks like independent draws of one distribution, as every
// interval here assumes: a trend across the passes, or each pass leaning on the one before.
#pragma once

#include <optional>
#include <span>

namespace quorlane {

// The fewest passes that the checks below are made on: fewer tell a trend from chance too
// rarely to be worth a warning.
inline constexpr int dependence_min_passes = 10;

struct PassDependence {
  // Mann-Kendall's trend statistic, S over its standard deviation under independence
  // (corrected for continuity): beyond +-trend_score_limit, the passes trend.
  double trend_score = 0;
  // The lag-1 autocorrelation of the passes' ranks; beyond lag_one_limit(n), they lean.
  double lag_one = 0;
  bool trends = false;
  bool leans = false;
};

// Two-sided 1 % for the trend's score, one-sided 1 % for the correlation: together the checks
// call independent passes dependent about 2 % of the time.
inline constexpr double trend_score_limit = 2.576;

// The lag-1 autocorrelation that n independent values exceed 1 % of the time: -1/n + 2.326 /
// sqrt(n), its mean and spread under independence.
double lag_one_limit(int count);

// The checks of `spans`, in the order they ran; none for fewer than dependence_min_passes.
std::optional<PassDependence> pass_dependence(std::span<const double> spans);

}  // namespace quorlane
