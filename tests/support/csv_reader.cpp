// The strict reading of RFC 4180's grammar, one character at a time.
#include "support/csv_reader.h"

#include <charconv>

namespace quorlane::testing {

// One index walks the text. Each turn of the loop takes one field and the separator after it, and
// CR LF moves the finished record to the result. A malformed field ends the walk at once with its
// byte position, while record lengths are compared only after the whole text is read.
std::optional<std::vector<CsvRecord>> read_csv(std::string_view text, std::string& problem) {
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::size_t at = 0;
  const auto fail = [&](const std::string& what) {
    problem = what + " at byte " + std::to_string(at);
    return std::nullopt;
  };
  while (at < text.size()) {
    std::string field;
    if (text[at] == '"') {
      for (++at;; ++at) {
        if (at >= text.size()) return fail("a quoted field not closed");
        if (text[at] != '"') {
          field += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
          // Two quotes inside a quoted field stand for one, so "a""b" in quotes reads as a"b; the
          // extra step keeps the second from closing the field.
          field += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      for (; at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n'; ++at) {
        if (text[at] == '"') return fail("a quote in an unquoted field");
        field += text[at];
      }
    }
    record.push_back(std::move(field));
    if (at == text.size()) break;
    if (text[at] == ',') {
      ++at;
      // A text that ends in a comma still owes an empty last field, which the loop would not come
      // back to add.
      if (at == text.size()) record.emplace_back();
      continue;
    }
    // At the end of the text substr gives fewer than two characters, so a lone final CR fails here
    // too.
    if (text.substr(at, 2) != "\r\n") return fail("a field followed by neither a comma nor CR LF");
    at += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  if (!record.empty()) records.push_back(std::move(record));
  for (const CsvRecord& each : records) {
    if (each.size() != records.front().size()) {
      problem = "records of " + std::to_string(records.front().size()) + " and " +
                std::to_string(each.size()) + " fields";
      return std::nullopt;
    }
  }
  return records;
}

nlohmann::ordered_json csv_cell_value(const std::string& cell, const nlohmann::ordered_json& like) {
  if (like.is_string()) return cell;
  if (cell.empty()) return nullptr;
  if (like.is_number_float()) {
    double value = 0;
    const auto end = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // Digits must fill the whole cell: "1.5x" stops at the x and comes back as a string.
    if (end.ec == std::errc{} && end.ptr == cell.data() + cell.size()) return value;
    return cell;
  }
  return nlohmann::ordered_json::parse(cell, nullptr, false);
}

}  // namespace quorlane::testing
