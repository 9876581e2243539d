// A linear axis for a picture: a range of values widened to round ends, its ticks at round
// steps (1, 2 or 5 times a power of ten), and where a value falls between two positions.
#pragma once

#include <string>
#include <vector>

namespace quorlane {

struct PlotAxis {
  double low = 0;             // the first tick, at or below the least value
  double high = 1;            // the last tick, at or above the greatest
  std::vector<double> ticks;  // from low to high, one step apart
  int decimals = 0;           // that the step needs when written: 0.05 needs 2

  // Where `value` falls on a line from `from` (for low) to `to` (for high).
  double position(double value, double from, double to) const noexcept;
  // A tick's value written with the step's decimals ("1.25").
  std::string tick_text(double tick) const;
};

// The axis that holds `least` ... `greatest` with the least round step that keeps it to at
// most `most_ticks` ticks (2 or more). A range of one value is widened first by a tenth of it
// on each side (by 1 for 0). Both values must be finite, least <= greatest.
PlotAxis plot_axis(double least, double greatest, int most_ticks);

}  // namespace quorlane
