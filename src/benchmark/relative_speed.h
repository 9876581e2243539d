// How much slower one series of measurements is than another, with its uncertainty: a pure
// function of the two medians and their median absolute deviations.
#pragma once

namespace quorlane {

struct RelativeSpeed {
  double ratio = 1;        // median / fastest_median
  double uncertainty = 0;  // by propagation of the relative deviations, see below
};

// ratio = m / m_fastest and uncertainty = ratio * sqrt((mad / m)^2 + (mad_fastest / m_fastest)^2):
// the relative deviations of the two medians, taken as independent, added in quadrature, as
// for the quotient of two measurements. Both medians must be greater than 0.
RelativeSpeed relative_speed(double median, double median_absolute_deviation, double fastest_median,
                             double fastest_median_absolute_deviation);

}  // namespace quorlane
