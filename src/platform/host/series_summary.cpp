// The summary line's text.
#include "platform/host/series_summary.h"

#include <cstdio>

namespace quorlane {

// Formats the statistics into a fixed buffer and returns a copy, or an empty string if formatting
// fails.
std::string series_summary_line(const SpanStatistics& s) {
  char line[256];
  const int length = std::snprintf(
      line, sizeof line,
      "%.4f s \u00b1 %.4f s (median \u00b1 MAD), min %.4f s, max %.4f s, %d %s\n", s.median,
      s.median_absolute_deviation, s.minimum, s.maximum, s.count, s.count == 1 ? "run" : "runs");
  if (length < 0) return {};
  // snprintf returns the untruncated length, so it is capped at 255.
  return std::string(line,
                     std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

}  // namespace quorlane
