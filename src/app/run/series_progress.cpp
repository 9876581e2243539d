// The progress line: its text, and its writing with carriage returns and blanks alone, which
// any terminal takes.
#include "app/run/series_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>

#include "benchmark/statistics.h"
#include "platform/console/bounded_write.h"
#include "platform/display/display.h"
#include "platform/process/arithmetic.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// A terminal that does not read holds the series up no longer than this at each pass.
constexpr int progress_write_bound_ms = 100;

// The length of the line on the terminal now, for the blanks that take it away. Written by
// the benchmark's thread; read by an end, which has stopped that thread.
std::atomic<std::size_t> shown_length{0};

bool progress_wanted(const PassPlan& plan) {
  static const bool wanted =
      ::isatty(STDERR_FILENO) == 1 && std::string_view(chosen_display().name()) == "none";
  return wanted && plan.most_passes() > 1;
}

// The terminal's width, where it tells it; the line stays within it, so that it never wraps.
std::size_t terminal_columns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

void write_error(const std::string& bytes) {
  write_within(STDERR_FILENO, bytes.data(), bytes.size(), progress_write_bound_ms);
}

std::string duration_text(double seconds) {
  char text[32];
  if (seconds < 120) {
    std::snprintf(text, sizeof text, "%.0f s", std::ceil(seconds));
  } else {
    std::snprintf(text, sizeof text, "%.0f min", std::ceil(seconds / 60));
  }
  return text;
}

void clear_on_every_end() noexcept {
  const std::size_t length = shown_length.exchange(0);
  if (length == 0) return;
  char blanks[256];
  const std::size_t count = std::min(length, sizeof blanks - 2);
  blanks[0] = '\r';
  for (std::size_t i = 1; i <= count; ++i)
    blanks[i] = ' ';
  blanks[count + 1] = '\r';
  write_within(STDERR_FILENO, blanks, count + 2, progress_write_bound_ms);
}

}  // namespace

std::string series_progress_text(const PassPlan& plan, int pass, const PassSeries& so_far) {
  std::string text = "quorlane: pass " + std::to_string(pass) +
                     (plan.automatic ? " of at most " : " of ") +
                     std::to_string(plan.most_passes());
  if (pass <= plan.warmup_runs) text += " (warm-up)";
  const std::vector<double> spans = counted_spans(so_far);
  const std::optional<SpanStatistics> statistics = span_statistics(spans);
  if (!statistics) return text;
  char figures[96];
  std::snprintf(figures, sizeof figures, ", median %.3f s", statistics->median);
  text += figures;
  if (plan.automatic) {
    if (const std::optional<double>& reached = statistics->relative_half_width) {
      std::snprintf(figures, sizeof figures, ", \u00b1%.2f %% so far (\u00b1%g %% wanted)",
                    100 * *reached, 100 * plan.precision);
      text += figures;
    }
  } else {
    const int left = plan.most_passes() - pass + 1;  // this one included
    text += ", about " + duration_text(left * statistics->median) + " left";
  }
  return text;
}

void show_series_progress(const PassPlan& plan, int pass, const PassSeries& so_far) {
  if (!progress_wanted(plan)) return;
  static bool registered = false;
  if (!registered) {
    registered = true;
    register_give_back(clear_on_every_end);
  }
  ArithmeticTrapsMasked masked;
  std::string text = series_progress_text(plan, pass, so_far);
  // Cut to the width, by whole characters of UTF-8.
  const std::size_t columns = terminal_columns() - 1;
  std::size_t characters = 0, cut = 0;
  for (; cut < text.size(); ++cut) {
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) continue;
    if (characters == columns) break;
    ++characters;
  }
  text.resize(cut);
  const std::size_t previous = shown_length.load();
  std::string line = "\r" + text;
  if (characters < previous) line.append(previous - characters, ' ');
  write_error(line);
  shown_length.store(std::max(characters, previous));
}

void clear_series_progress() {
  clear_on_every_end();
}

}  // namespace quorlane
