// A comparison of runs that did the same work, in one of its written forms: a text table, a
// Markdown table, JSON, or an SVG picture.
#pragma once

#include <string>
#include <vector>

#include "app/compare/compare_rows.h"
#include "report/report_reader.h"

namespace quorlane {

enum class ComparisonForm { text, markdown, json, svg };

// The comparison of `runs` (compared_runs) in `form`, ended by a line break. `work` is the
// report whose totals and digest every row shares (JSON shows them).
std::string comparison_text(const std::vector<ComparedRun>& runs, const ReadReport& work,
                            ComparisonForm form);

}  // namespace quorlane
