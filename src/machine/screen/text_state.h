// The text cursor and the text window on the character grid of the graphics screen.
#pragma once

#include <cstdint>

namespace quorlane {

// Row and column of the next character, counted from 1. The column holds text_columns + 1
// (41) while the line is full: the next printable character goes to the next line.
struct TextCursor {
  std::uint8_t row = 1;
  std::uint8_t column = 1;
};

// The band of rows within which a line end advances and scrolls.
struct TextWindow {
  std::uint8_t first_row = 1;
  std::uint8_t last_row = 1;
};

inline TextCursor text_cursor;
inline TextWindow text_window;

}  // namespace quorlane
