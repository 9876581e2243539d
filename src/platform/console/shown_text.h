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

// One character of shown text (valid UTF-8, as shown_escaped leaves it): its code point and the
// bytes of its sequence.
struct ShownCharacter {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// The character that starts at byte `at` of `shown`, which is valid UTF-8; its length is never
// 0 and never reaches past the end.
ShownCharacter shown_character_at(std::string_view shown, std::size_t at) noexcept;

}  // namespace quorlane
