// One row a form: its name for --format and its exporter.
#include "app/compare/export/comparison_formats.h"

#include "app/compare/export/exporters.h"

namespace quorlane {
namespace {

constexpr ComparisonFormat formats[] = {
    {.name = "text", .write = text_comparison}, {.name = "markdown", .write = markdown_comparison},
    {.name = "json", .write = json_comparison}, {.name = "csv", .write = csv_comparison},
    {.name = "svg", .write = svg_comparison},
};

}  // namespace

const std::span<const ComparisonFormat> comparison_formats = formats;

}  // namespace quorlane
