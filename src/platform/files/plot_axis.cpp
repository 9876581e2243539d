// Round ends and ticks for a linear axis.
#include "platform/files/plot_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorlane {
namespace {

// m × 10^exponent for a whole m, as near the decimal value as a double comes: a power of ten
// below 1 is not exact, so it divides by the exact 10^-exponent instead of multiplying.
double decimal(double m, int exponent) {
  return exponent >= 0 ? m * std::pow(10.0, exponent) : m / std::pow(10.0, -exponent);
}

}  // namespace

double PlotAxis::position(double value, double from, double to) const noexcept {
  return from + (value - low) / (high - low) * (to - from);
}

std::string PlotAxis::tick_text(double tick) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, tick);
  return text;
}

PlotAxis plot_axis(double least, double greatest, int most_ticks) {
  most_ticks = std::max(most_ticks, 2);
  if (least == greatest) {
    const double margin = least == 0 ? 1 : std::fabs(least) / 10;
    least -= margin;
    greatest += margin;
  }
  // The steps from one round step under the range's share of a tick upwards; the first that
  // fits is taken, and one always does within a few powers of ten.
  const double share = (greatest - least) / most_ticks;
  for (int exponent = static_cast<int>(std::floor(std::log10(share))) - 1;; ++exponent) {
    for (const int mantissa : {1, 2, 5}) {
      const double step = decimal(mantissa, exponent);
      const double first = std::floor(least / step);
      const double last = std::ceil(greatest / step);
      if (last - first + 1 > most_ticks) continue;
      PlotAxis axis;
      for (double i = first; i <= last; ++i)
        axis.ticks.push_back(decimal(i * mantissa, exponent));
      axis.low = axis.ticks.front();
      axis.high = axis.ticks.back();
      axis.decimals = std::max(0, -exponent);
      return axis;
    }
  }
}

}  // namespace quorlane
