// A linear axis for a picture: a range of values widened to round ends, its ticks at round
// steps (1, 2 or 5 times a power of ten), and where a value falls between two positions.
#pragma once

#include <string>
#include <vector>

namespace quorlane {

struct PlotAxis {
  // The axis's ends: its first and last ticks, at or beyond the least and the greatest value;
  // where such a tick would lie beyond the largest double, the largest double itself (of its
  // sign), with no tick there.
  double low = 0;
  double high = 1;
  // From low to high, one step apart: two or more, or one where an end lies at the largest
  // double.
  std::vector<double> ticks;
  // The step between ticks: step_mantissa (1, 2 or 5) × 10^step_exponent.
  int step_mantissa = 1;
  int step_exponent = 0;
  // How a tick is written: its value over 10^text_exponent with `decimals` digits after the
  // point, and the power after "e" where text_exponent is not 0 ("1.25"; "1.5e+300"). The
  // ticks are written with a power of ten where the greatest of them is 10^15 or more or
  // below 10^-4, where the fixed form would be a row of zeros.
  int text_exponent = 0;
  int decimals = 0;  // that the step needs when written: 0.05 needs 2

  // Where `value` falls on a line from `from` (for low) to `to` (for high); finite for any
  // value between the ends, even where high - low is beyond the largest double.
  double position(double value, double from, double to) const noexcept;
  // One of the ticks written as the decimal it stands for, from whole numbers, never rounded
  // from the double ("1.25", "1.5e+300", "0").
  std::string tick_text(double tick) const;
};

// The axis that holds `least` ... `greatest` with the least round step that keeps it to at
// most `most_ticks` ticks (2 or more; 3 or more where 0 lies inside the range, which takes 0
// and a tick on either side of it). A range of one value is widened first by a tenth of it on each
// side (by 1 for 0, and by the least double for one a tenth of which is 0).
//
// The step is never finer than the doubles where the axis lies: its power of ten is more than
// the distance from one double to the next there, so that every tick is a double of its own
// and is written as the decimal it stands for. A range narrower than that, such as two values
// one double apart, is widened to that least step: 1 ... 1.0000000000000002 has the ticks
// 1.000000000000000 and 1.000000000000001. Both values must be finite, least <= greatest.
PlotAxis plot_axis(double least, double greatest, int most_ticks);

}  // namespace quorlane
