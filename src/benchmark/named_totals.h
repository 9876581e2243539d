// The totals of a pass as the report names them: one row per total, in the report's order.
// The writer, the reader, the check that every pass drew alike and compare all go through it.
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
};

inline constexpr std::array<NamedTotal, 5> named_totals = {{
    {"viewports", &RunTotals::viewports},
    {"viewport_attempts", &RunTotals::viewport_attempts},
    {"random_draws", &RunTotals::random_draws},
    {"points_plotted", &RunTotals::points_plotted},
    {"points_inside", &RunTotals::points_inside},
}};
// A member of RunTotals without its row here would be neither written, read nor checked.
static_assert(sizeof(RunTotals) == named_totals.size() * sizeof(std::uint64_t));

// The total's name in words, as a sentence gives it: "viewport attempts".
inline std::string total_in_words(const NamedTotal& total) {
  std::string words(total.name);
  for (char& c : words)
    if (c == '_') c = ' ';
  return words;
}

}  // namespace quorlane
