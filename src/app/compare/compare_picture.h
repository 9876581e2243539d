// compare --format=svg: every report's passes as dots on one axis of seconds, with its median
// and the median's interval, a row per report in the table's order, its speed beside it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorlane {

struct PictureRow {
  std::string name;
  // Smaller lines under the name: the passes, what differs; wrapped to the names' column,
  // whole, the row as tall as they make it.
  std::string detail;
  std::vector<double> pass_seconds;
  double median_seconds = 0;
  std::optional<std::pair<double, double>> median_interval;  // low and high, where there is one
  std::string speed;    // the ratio as the table gives it: "1.25 (1.22 … 1.28)"
  std::string verdict;  // under it: "times slower", "no measurable difference", ...
};

// The SVG document of `rows`, drawn top down in their order. The axis takes as many ticks as
// their texts leave room for, 8 at most.
std::string comparison_picture(const std::vector<PictureRow>& rows);

}  // namespace quorlane
