// The figures of a row written for a reader, shared by the tables and the picture.
#include "app/compare/export/shown_figures.h"

#include <algorithm>
#include <cstdio>

namespace quorlane {

std::string fixed(double value, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
  return text;
}

// Seconds to the tenth of a millisecond; ratios to the thousandth, which a careful series of
// passes can tell apart.
std::string seconds_text(double seconds) {
  return fixed(seconds, 4) + " s";
}
std::string ratio_text(double ratio) {
  return fixed(ratio, 3);
}

std::string median_interval_text(const ComparedRun& run) {
  if (!run.median_interval) return "too few passes";
  return fixed(run.median_interval->low, 4) + " … " + seconds_text(run.median_interval->high);
}

std::string ratio_interval_text(const ComparedRun& run) {
  if (!run.ratio_interval) return "(too few passes for an interval)";
  return "(" + ratio_text(run.ratio_interval->low) + " … " + ratio_text(run.ratio_interval->high) +
         ")";
}

std::string verdict_text(const ComparedRun& run) {
  if (run.first) return "fastest";
  if (run.ratio_interval && run.ratio_interval->holds_one()) return "no measurable difference";
  return "times slower";
}

std::string speed_text(const ComparedRun& run) {
  if (run.first) return ratio_text(1) + " (fastest)";
  if (run.ratio_interval && run.ratio_interval->holds_one()) {
    return ratio_text(run.ratio) + " " + ratio_interval_text(run) + ": no measurable difference";
  }
  return ratio_text(run.ratio) + " times slower " + ratio_interval_text(run);
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i)
    text += (i > 0 ? between : "") + parts[i];
  return text;
}

}  // namespace quorlane
