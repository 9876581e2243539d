// Text on the 40 x 25 character grid of the graphics screen, or, while standard output is
// not the console, as lines on standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/errors/call_site.h"

namespace quorlane {

// Column of the next character on redirected standard output, counted from 1.
inline int redirect_column = 1;

// Moves the text cursor; an omitted argument keeps the cursor's row or column. A row or
// column outside 0 ... 255, row 0, a row outside the text window other than the grid's last
// row, column 0 or a column beyond the grid raise error 5 before anything changes.
void locate_cursor(std::optional<std::int16_t> row, std::optional<std::int16_t> column,
                   CallSite site);

void print_string(std::string_view text);
void print_string_line(std::string_view text);
void print_single_line(float value);
void print_double_line(double value);

// The steps the print operations are made of.
void write_char(std::uint8_t code);
void new_line();
void scroll_text_window();
void make_room(int item_length);

}  // namespace quorlane
