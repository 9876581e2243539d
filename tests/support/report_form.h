// The form of an error report line, for the tests that end the program with one.
#pragma once

#include <string>

namespace quorlane::testing {

// Whether `text` is exactly the report of `message`: a line end, the message, " in module
// MORVEL3  at address ", four upper-case hexadecimal digits, ":", four more, a line end.
inline bool is_report_of(const std::string& text, const std::string& message) {
  const std::string head = "\r\n" + message + " in module MORVEL3  at address ";
  if (!text.starts_with(head) || text.size() != head.size() + 9 + 2 || !text.ends_with("\r\n")) {
    return false;
  }
  const std::string location = text.substr(head.size(), 9);
  for (std::size_t i = 0; i < location.size(); ++i) {
    const char c = location[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  return true;
}

}  // namespace quorlane::testing
