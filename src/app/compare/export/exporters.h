// The written forms of a comparison, one file each: a text table, a Markdown table, JSON, CSV
// and the SVG picture. Each writes the whole comparison, ended by a line break.
#pragma once

#include <cstddef>
#include <string>

#include "app/compare/comparison_format.h"

namespace quorlane {

std::string text_comparison(const Comparison& comparison);
std::string markdown_comparison(const Comparison& comparison);
std::string json_comparison(const Comparison& comparison);
std::string csv_comparison(const Comparison& comparison);
std::string svg_comparison(const Comparison& comparison);

// What the forms share with other listings: the columns that `text` takes on a terminal (it is
// valid UTF-8, as shown_escaped leaves it), and `cell` as a field of a CSV record: as it is, or
// in quotes where it holds a comma, a quote, CR or LF, each quote doubled.
std::size_t columns_of(const std::string& text);
std::string csv_field(const std::string& cell);

}  // namespace quorlane
