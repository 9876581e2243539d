// A written form of a comparison, as `quorlane compare --format` names it: the comparison that
// every form is written from, and the one function that writes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/compare/compare_rows.h"
#include "report/report_reader.h"

namespace quorlane {

struct Comparison {
  const std::vector<ComparedRun>& runs;  // fastest first (compared_runs)
  const RunReport& work;                 // whose totals and digest every row shares
};

struct ComparisonFormat {
  std::string_view name;  // "text", as --format takes it
  // The whole comparison in this form, ended by a line break.
  std::string (*write)(const Comparison& comparison);
};

}  // namespace quorlane
