// Text from outside the program (a path, a value on the command line, $TERM) as it may be
// shown in a message on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace quorlane {

// `text` with everything that a terminal would act on instead of showing written as an escape:
// the control characters (C0, DEL, C1 in UTF-8, and the controls of bidirectional text such as
// U+202E) and bytes that are not UTF-8 as \xHH, tab,
// line feed and carriage return as \t, \n and \r, and a backslash as \\, so that an escape in
// the message always stands for one byte of the text. Everything else is kept as it is.
std::string shown_escaped(std::string_view text);

}  // namespace quorlane
