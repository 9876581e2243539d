// The summary line's text.
#include "app/run/series_summary.h"

#include <cstdio>
#include <optional>

#include "benchmark/statistics.h"

namespace quorlane {
namespace {

// Words the closing line of a run from the statistics of a list of seconds: a series' spans, or
// the medians of several sittings. Both functions return an empty string where there are no
// statistics, and otherwise one line with its line break. They join pieces made by formatted, so
// this size bounds each piece, not the whole line.
constexpr std::size_t line_size = 320;

std::string formatted(const char* format, auto... values) {
  char text[line_size];
  // snprintf returns the length that the whole text would have had: for 400 characters, 319 are
  // kept.
  const int length = std::snprintf(text, sizeof text, format, values...);
  if (length < 0) return {};
  return std::string(text, std::min(static_cast<std::size_t>(length), sizeof text - 1));
}

}  // namespace

// Tries counts from 1 upwards until one has interval ranks, so the number told agrees with the
// rule that grants the interval.
int fewest_for_an_interval() {
  int count = 1;
  while (!median_interval_ranks(count))
    ++count;
  return count;
}

std::string series_summary_line(std::span<const double> spans, const SeriesEnd& end) {
  const std::optional<SpanStatistics> s = span_statistics(spans);
  if (!s) return {};
  std::string line = formatted("%.4f s (median; ", s->median);
  if (const std::optional<MedianInterval>& interval = s->median_interval) {
    line += formatted("95 %% interval %.4f s to %.4f s)", interval->low, interval->high);
  } else {
    line +=
        formatted("too few runs for a 95 %% interval, which takes %d)", fewest_for_an_interval());
  }
  line += formatted(", min %.4f s, max %.4f s, ", s->minimum, s->maximum);
  if (end.complete) {
    line += formatted("%d %s", s->count, s->count == 1 ? "run" : "runs");
  } else {
    // Stopped after 4 passes of 10, this reads "4 of 10 runs"; with --runs=auto, "4 of at most 10
    // runs".
    line += formatted("%d of %s%d runs (stopped by Ctrl-C)", s->count,
                      end.automatic ? "at most " : "", end.planned_passes);
  }
  if (end.automatic) {
    const std::optional<double>& reached = s->relative_half_width;
    // Both are fractions, and equality counts as reached. With 0.0123 reached and 0.01 asked, the
    // line says "within ±1.23 %, not the ±1 % asked".
    if (reached && *reached <= end.precision) {
      line += formatted(", automatic: within \u00b1%.2f %% (\u00b1%g %% asked)", 100 * *reached,
                        100 * end.precision);
    } else if (reached) {
      line += formatted(", automatic: within \u00b1%.2f %%, not the \u00b1%g %% asked",
                        100 * *reached, 100 * end.precision);
    } else {
      line +=
          formatted(", automatic: no interval yet for the \u00b1%g %% asked", 100 * end.precision);
    }
  }
  return line + "\n";
}

std::string sittings_summary_line(std::span<const double> medians, int planned, bool complete) {
  const std::optional<SpanStatistics> s = span_statistics(medians);
  if (!s) return {};
  std::string line = complete
                         ? formatted("%d sittings: ", s->count)
                         : formatted("%d of %d sittings (stopped by Ctrl-C): ", s->count, planned);
  line += formatted("%.4f s (median of their medians), min %.4f s, max %.4f s", s->median,
                    s->minimum, s->maximum);
  // The mean must be above 0 to divide by it; a deviation of 0.02 s on a mean of 2 s gives 1.00 %.
  if (s->standard_deviation && s->mean > 0) {
    line += formatted(", their standard deviation %.2f %% of their mean",
                      100 * *s->standard_deviation / s->mean);
  }
  return line + "\n";
}

}  // namespace quorlane
