// A CSV reader that holds to RFC 4180 and nothing looser, for tests that read back what the
// program writes: records end in CR LF, fields are split by commas, and a field that holds a
// comma, a quote, CR or LF is quoted with its quotes doubled.
#pragma once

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

}  // namespace quorlane::testing
