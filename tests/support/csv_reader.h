// A CSV reader that holds to RFC 4180 and nothing looser, for tests that read back what the
// program writes: records end in CR LF, fields are split by commas, and a field that holds a
// comma, a quote, CR or LF is quoted with its quotes doubled.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlane::testing {

using CsvRecord = std::vector<std::string>;

// The records of `text`, or none with `problem` set: a quote inside an unquoted field, a
// quoted field that is not closed or is followed by anything but a comma or a line end, a CR
// or LF alone outside quotes, or records of different lengths.
std::optional<std::vector<CsvRecord>> read_csv(std::string_view text, std::string& problem);

// What a cell of the program's CSV reads back as, for a field whose JSON value is `like`: a
// string is the cell; else null is empty, a double the double that the cell's digits name, and
// the rest (whole numbers, booleans, arrays) the JSON text that the cell holds.
nlohmann::ordered_json csv_cell_value(const std::string& cell, const nlohmann::ordered_json& like);

}  // namespace quorlane::testing
