// The written forms of a comparison, one file each: a text table, a Markdown table, JSON, CSV
// and the SVG picture. Each writes the whole comparison, ended by a line break.
#pragma once

#include <string>

#include "app/compare/comparison_format.h"

namespace quorlane {

std::string text_comparison(const Comparison& comparison);
std::string markdown_comparison(const Comparison& comparison);
std::string json_comparison(const Comparison& comparison);
std::string csv_comparison(const Comparison& comparison);
std::string svg_comparison(const Comparison& comparison);

}  // namespace quorlane
