// The totals of a pass as the report names them: one row per total, in the report's order.
// The writer, the reader, the check that every pass drew alike and compare all go through it.
// A total that the workload comes to count enters a new report format: its row names it, the
// writer writes that format (report_file.h), and reports of the formats before it, which lack
// the total, are still read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/instrumentation.h"

namespace quorlane {

struct NamedTotal {
  std::string_view name;  // its key under "totals"
  std::uint64_t RunTotals::*member;
  int since_format;  // the first report format that holds it
  // What the manual page says of it after its name, where the name does not say it all.
  std::string_view told = {};
};

inline constexpr std::array<NamedTotal, 5> named_totals = {{
    {"viewports", &RunTotals::viewports, 1},
    {"viewport_attempts", &RunTotals::viewport_attempts, 1},
    {"random_draws", &RunTotals::random_draws, 1},
    {"points_plotted", &RunTotals::points_plotted, 1},
    {"points_inside", &RunTotals::points_inside, 1, "the points drawn inside their viewport"},
}};
// A member of RunTotals without its row here would be neither written, read nor checked.
static_assert(sizeof(RunTotals) == named_totals.size() * sizeof(std::uint64_t));

// Whether a report of `format` holds `total`.
constexpr bool holds_total(int format, const NamedTotal& total) noexcept {
  return format >= total.since_format;
}

// The newest format that any total entered.
constexpr int newest_total_format() noexcept {
  int newest = 1;
  for (const NamedTotal& total : named_totals)
    newest = total.since_format > newest ? total.since_format : newest;
  return newest;
}

// The total's name in words, as a sentence gives it: "viewport attempts".
inline std::string total_in_words(const NamedTotal& total) {
  std::string words(total.name);
  for (char& c : words)
    if (c == '_') c = ' ';
  return words;
}

}  // namespace quorlane
