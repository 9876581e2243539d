// Round ends and ticks for a linear axis: the least round step that fits the ticks allowed and
// that the doubles there can still tell apart.
#include "platform/files/plot_axis.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace quorlane {
namespace {

constexpr double largest_double = std::numeric_limits<double>::max();
// 10^308, the largest power of ten among the doubles, is a step that holds any range of
// doubles in three ticks or fewer (-10^308, 0, 10^308); no search goes past it.
constexpr int greatest_step_exponent = 308;
constexpr int step_mantissas[] = {1, 2, 5};
// Beyond these, a tick is written with a power of ten.
constexpr int least_fixed_exponent = -4;
constexpr int greatest_fixed_exponent = 14;

// The double nearest whole × 10^exponent, rounded once (by strtod's decimal conversion);
// infinite beyond the largest double.
double decimal(std::int64_t whole, int exponent) {
  char text[48];
  std::snprintf(text, sizeof text, "%" PRId64 "e%d", whole, exponent);
  return std::strtod(text, nullptr);
}

// value / 10^exponent within a few roundings: near enough to find the ticks on either side of
// it, which decimal() then settles. No power of ten on the way is beyond the doubles.
double over_power_of_ten(double value, int exponent) {
  for (; exponent > 200; exponent -= 200)
    value /= 1e200;
  for (; exponent < -200; exponent += 200)
    value *= 1e200;
  return exponent >= 0 ? value / std::pow(10.0, exponent) : value * std::pow(10.0, -exponent);
}

// The distance from a double of `magnitude` to the next double up.
double double_spacing(double magnitude) {
  if (magnitude < std::numeric_limits<double>::min()) {
    return std::numeric_limits<double>::denorm_min();
  }
  return std::ldexp(1.0, std::ilogb(magnitude) - (std::numeric_limits<double>::digits - 1));
}

// Whether the power of ten 10^exponent is more than the spacing of the doubles up to
// `magnitude`: then ticks that far apart are doubles of their own, each within half a spacing
// of its decimal, and so written as that decimal.
bool above_double_spacing(int exponent, double magnitude) {
  return decimal(1, exponent) > double_spacing(magnitude);
}

int digit_count(std::uint64_t whole) {
  int digits = 1;
  for (; whole >= 10; whole /= 10)
    ++digits;
  return digits;
}

// The axis of `least` ... `greatest` (least < greatest) at the step mantissa × 10^exponent,
// or none where it takes more than `most_ticks` ticks or the doubles there are too close.
std::optional<PlotAxis> axis_at(double least, double greatest, int mantissa, int exponent,
                                int most_ticks) {
  // Checked first, this also keeps the tick numbers below 2^53 (the values over the spacing).
  if (!above_double_spacing(exponent, std::max(std::fabs(least), std::fabs(greatest)))) {
    return std::nullopt;
  }
  const auto tick = [&](std::int64_t i) { return decimal(i * mantissa, exponent); };
  auto first = static_cast<std::int64_t>(std::floor(over_power_of_ten(least, exponent) / mantissa));
  auto last =
      static_cast<std::int64_t>(std::ceil(over_power_of_ten(greatest, exponent) / mantissa));
  // The estimates are a tick or so out at most: the last tick at or below the least value, and
  // the first at or above the greatest, as the doubles compare.
  while (tick(first) > least)
    --first;
  while (tick(first + 1) <= least)
    ++first;
  while (tick(last) < greatest)
    ++last;
  while (tick(last - 1) >= greatest)
    --last;
  // Only the first and the last tick can be beyond the largest double.
  if (last - first + 1 > std::int64_t{most_ticks} + 2) return std::nullopt;

  PlotAxis axis;
  std::uint64_t greatest_whole = 0;
  for (std::int64_t i = first; i <= last; ++i) {
    const double value = tick(i) + 0.0;  // -0 as 0
    if (!std::isfinite(value)) continue;
    axis.ticks.push_back(value);
    greatest_whole = std::max(greatest_whole, static_cast<std::uint64_t>(std::llabs(i * mantissa)));
  }
  if (axis.ticks.size() > static_cast<std::size_t>(most_ticks)) return std::nullopt;
  axis.low = std::max(tick(first), -largest_double);
  axis.high = std::min(tick(last), largest_double);
  if (!above_double_spacing(exponent, std::max(std::fabs(axis.low), std::fabs(axis.high)))) {
    return std::nullopt;
  }
  axis.step_mantissa = mantissa;
  axis.step_exponent = exponent;
  const int greatest_tick_exponent = exponent + digit_count(greatest_whole) - 1;
  if (greatest_whole != 0 && (greatest_tick_exponent < least_fixed_exponent ||
                              greatest_tick_exponent > greatest_fixed_exponent)) {
    axis.text_exponent = greatest_tick_exponent;
  }
  axis.decimals = std::max(0, axis.text_exponent - exponent);
  return axis;
}

}  // namespace

double PlotAxis::position(double value, double from, double to) const noexcept {
  const double span = high - low;
  // Halves, exact but for the least doubles, where a span beyond the largest double is not.
  const double share =
      std::isfinite(span) ? (value - low) / span : (value / 2 - low / 2) / (high / 2 - low / 2);
  return from + share * (to - from);
}

std::string PlotAxis::tick_text(double tick) const {
  // The tick's whole number of steps: estimated, which may be a few steps out where it has 15
  // digits or more, then settled as the one whose nearest double the tick is.
  const auto estimate =
      static_cast<std::int64_t>(std::round(over_power_of_ten(tick, step_exponent) / step_mantissa));
  std::int64_t whole = estimate * step_mantissa;
  for (std::int64_t off = 1; off <= 8 && decimal(whole, step_exponent) != tick; ++off) {
    for (const std::int64_t steps : {estimate - off, estimate + off}) {
      if (decimal(steps * step_mantissa, step_exponent) == tick) whole = steps * step_mantissa;
    }
  }
  // Then its digits, with the point put in.
  if (whole == 0 && text_exponent != 0) return "0";
  std::string digits = std::to_string(std::llabs(whole));
  // The digits stand for units of 10^step_exponent; the text counts in 10^text_exponent.
  const int shift = step_exponent - text_exponent;
  if (shift > 0) digits.append(static_cast<std::size_t>(shift), '0');
  std::string text = whole < 0 ? "-" : "";
  if (decimals > 0) {
    const auto places = static_cast<std::size_t>(decimals);
    if (digits.size() <= places) digits = std::string(places + 1 - digits.size(), '0') + digits;
    const std::size_t point = digits.size() - places;
    text += digits.substr(0, point) + "." + digits.substr(point);
  } else {
    text += digits;
  }
  if (text_exponent != 0) {
    char power[16];
    std::snprintf(power, sizeof power, "e%+03d", text_exponent);
    text += power;
  }
  return text;
}

PlotAxis plot_axis(double least, double greatest, int most_ticks) {
  if (least == greatest) {
    const double margin =
        least == 0 ? 1 : std::max(std::fabs(least) / 10, std::numeric_limits<double>::denorm_min());
    least = std::max(least - margin, -largest_double);
    greatest = std::min(greatest + margin, largest_double);
  }
  most_ticks = std::max(most_ticks, least < 0 && greatest > 0 ? 3 : 2);
  // From one step under the range's share of a tick (or the least step the doubles there
  // allow) upwards; the first that fits is taken. The share is worked out in two parts, which
  // stay within the doubles for a range from the largest negative double to the largest.
  const double share = greatest / most_ticks - least / most_ticks;
  const double spacing = double_spacing(std::max(std::fabs(least), std::fabs(greatest)));
  const int first_exponent = static_cast<int>(std::floor(std::log10(std::max(share, spacing)))) - 1;
  for (int exponent = first_exponent; exponent < greatest_step_exponent; ++exponent) {
    for (const int mantissa : step_mantissas) {
      if (std::optional<PlotAxis> axis = axis_at(least, greatest, mantissa, exponent, most_ticks))
        return *axis;
    }
  }
  return axis_at(least, greatest, 1, greatest_step_exponent, most_ticks).value();
}

}  // namespace quorlane
