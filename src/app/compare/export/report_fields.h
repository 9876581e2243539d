// The fields of a report's row, one list from which the JSON's keys and the CSV's columns
// both come, in its order, and which says which of them the tables and the picture show.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "app/compare/compare_rows.h"

namespace quorlane {

using FieldJson = nlohmann::ordered_json;

// Where a field's value is shown besides the JSON and the CSV, which hold every field.
enum class FieldShown {
  data_only,   // nowhere else
  in_tables,   // in the text and the Markdown tables (and their remarks)
  everywhere,  // in the tables and in the picture
};

struct ReportField {
  std::string_view key;  // "median_seconds"
  FieldShown shown;
  // The field's value: a string, a number, a boolean, null where there is none, or an array
  // (of the path's bytes, of the differences, of the notes).
  FieldJson (*value)(const ComparedRun& run);
};

extern const std::span<const ReportField> report_fields;

}  // namespace quorlane
