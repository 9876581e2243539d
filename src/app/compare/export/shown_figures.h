// The figures of a row as the readable forms (the tables and the picture) write them: seconds
// to the tenth of a millisecond, ratios to the thousandth, and what the ratio says.
#pragma once

#include <string>
#include <vector>

#include "app/compare/compare_rows.h"

namespace quorlane {

// `value` with `decimals` after the point, however many digits come before it.
std::string fixed(double value, int decimals);

std::string seconds_text(double seconds);  // "1.2035 s"
std::string ratio_text(double ratio);      // "1.248"
// "1.1990 … 1.2110 s", or "too few passes".
std::string median_interval_text(const ComparedRun& run);
// "(1.241 … 1.256)", or why there is none.
std::string ratio_interval_text(const ComparedRun& run);
// "fastest", "no measurable difference" or "times slower".
std::string verdict_text(const ComparedRun& run);
// The ratio with its interval and verdict, as the tables' column gives it.
std::string speed_text(const ComparedRun& run);

std::string joined(const std::vector<std::string>& parts, const std::string& between);

}  // namespace quorlane
