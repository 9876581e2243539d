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
// "(1.241 … 1.256)", with its confidence where Holm's rule widened it ("(1.241 … 1.256 at
// 98.3 %)"), or why there is none.
std::string ratio_interval_text(const ComparedRun& run);
// "baseline", "24.8 % slower (24.1 … 25.6 %)", "3.0 % faster (1.9 … 4.1 %)", "the same within
// ±1 %", "inconclusive", or "inconclusive: " and why ("one sitting", "too few passes").
std::string verdict_text(const ComparedRun& run);
// "the same within ±1 %"'s threshold, "1 %".
std::string threshold_text(double threshold);
// The ratio with its interval, as the tables' column gives it: "1.000 (baseline)".
std::string speed_text(const ComparedRun& run);
// "3 sittings: the passes spread 0.8 % within a sitting, 1.8 % between", or nothing for one.
std::string spread_text(const ComparedRun& run);

std::string joined(const std::vector<std::string>& parts, const std::string& between);

}  // namespace quorlane
