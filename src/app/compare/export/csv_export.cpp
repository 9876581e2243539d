// compare --format=csv: a header of the report fields' keys and a row a report, as RFC 4180
// writes them (CRLF line ends; a field that holds a comma, a quote, CR or LF in quotes, its
// quotes doubled). Numbers are written whole, each double in the fewest digits that read back
// as that double.
#include <charconv>
#include <cmath>

#include "app/compare/export/exporters.h"
#include "app/compare/export/report_fields.h"

namespace quorlane {
namespace {

using Json = FieldJson;

// A JSON value written as JSON writes it: text that is not UTF-8 with U+FFFD in its place.
std::string json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A field's value as a cell: a string as the JSON's text holds it, a number and a boolean as
// JSON writes them (a double in its shortest exact form), null (and a double that is not finite,
// which JSON writes as null) empty, and an array as its JSON text.
std::string cell_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "";
    case Json::value_t::string:
      return Json::parse(json_text(value)).get<std::string>();
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      if (!std::isfinite(number)) return "";
      char digits[32];
      const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
      return std::string(digits, end.ptr);
    }
    default:
      return json_text(value);
  }
}

}  // namespace

std::string csv_field(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string field = "\"";
  for (const char c : cell) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

std::string csv_comparison(const Comparison& comparison) {
  std::string text;
  for (std::size_t i = 0; i < report_fields.size(); ++i)
    text += (i > 0 ? "," : "") + csv_field(std::string(report_fields[i].key));
  text += "\r\n";
  for (const ComparedRun& run : comparison.runs) {
    for (std::size_t i = 0; i < report_fields.size(); ++i)
      text += (i > 0 ? "," : "") + csv_field(cell_of(report_fields[i].value(run)));
    text += "\r\n";
  }
  return text;
}

}  // namespace quorlane
