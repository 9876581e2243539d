// The text that a command prints before it ends (--help, --version, a comparison), and the one
// line that says when it could not be written.
#pragma once

#include <string>

namespace quorlane {

// Writes `text` to standard output. False, with one line on standard error, when standard
// output cannot take it: it was closed at start (and /dev/null stands in for it), or a write
// fails.
bool print_text(const std::string& text);

}  // namespace quorlane
