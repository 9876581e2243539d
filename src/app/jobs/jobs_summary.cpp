// The --jobs summary line's text.
#include "app/jobs/jobs_summary.h"

#include <cstdio>

#include "app/run/series_summary.h"

namespace quorlane {
namespace {

// Builds the summary as one string, piece by piece, with some pieces depending on whether an
// interval is known or cores were shared. Each piece goes through a buffer of 160 bytes, so a
// longer one is cut to 159 characters, and one that fails to format adds nothing.
std::string formatted(const char* format, auto... values) {
  char text[160];
  const int length = std::snprintf(text, sizeof text, format, values...);
  if (length < 0) return {};
  return std::string(text, std::min(static_cast<std::size_t>(length), sizeof text - 1));
}

}  // namespace

std::string jobs_summary_line(const JobsFigures& f, CopyCores cores) {
  std::string line = formatted("%d copies: %.2f \u00d7 the copy alone (", f.copies, f.scaling);
  // Either branch closes the parenthesis that the first piece opened.
  if (f.scaling_interval) {
    line += formatted("95 %% interval %.2f to %.2f)", f.scaling_interval->low,
                      f.scaling_interval->high);
  } else {
    line +=
        formatted("too few runs for a 95 %% interval, which takes %d)", fewest_for_an_interval());
  }
  line += formatted(", %.1f %% of linear; %.1f million points/s, each copy's own summed",
                    100 * f.share_of_linear, f.together_points_per_second / 1e6);
  line += formatted("; %.4f s a pass alone; the slowest, copy %d, %.4f s a pass",
                    f.alone_median_seconds, f.slowest_copy, f.together_median_seconds);
  if (f.together_median_interval) {
    line += formatted(" (95 %% interval %.4f s to %.4f s)", f.together_median_interval->low,
                      f.together_median_interval->high);
  }
  // Needs a core count above zero, as it divides by it. For a scaling of 3.77 on 3 cores, 100 *
  // 3.77 / 3 gives 125.7 %; it can pass 100 because several copies may run on one core.
  if (cores.sharing > 0 && cores.cores > 0) {
    line +=
        formatted("; %d copies on %d cores, %d sharing one: %.1f %% of linear against the cores",
                  f.copies, cores.cores, cores.sharing, 100 * f.scaling / cores.cores);
  }
  return line + "\n";
}

}  // namespace quorlane
