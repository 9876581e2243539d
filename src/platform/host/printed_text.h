// The text that a command prints before it ends (--help, --version, a comparison), with the
// status that says whether it could be written.
#pragma once

#include <string>

namespace quorlane {

inline constexpr int write_error_exit_status = 1;

// Writes `text` to standard output: 0 when it was written whole; 1, with one line on standard
// error, when standard output cannot take it (it was closed at start and /dev/null stands in
// for it, or a write fails).
int print_text(const std::string& text);

}  // namespace quorlane
