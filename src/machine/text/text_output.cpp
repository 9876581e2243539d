// The text cursor, line ends, scrolling and redirected text.
#include "machine/text/text_output.h"

#include "machine/errors/runtime_error.h"
#include "machine/screen/screen.h"
#include "machine/screen/text_state.h"
#include "machine/startup_state.h"
#include "machine/text/font.h"
#include "machine/text/number_format.h"
#include "machine/text/standard_output.h"

namespace quorlane {
namespace {

// Places text one item at a time, as glyphs at the text cursor or as bytes on standard output. The
// print functions send an item through make_room, which may start a new line first, then through
// write_char for each character. Both destinations keep a column counted from 1.
bool redirected() {
  return startup_state.output_redirected;
}

void write_item(std::string_view item) {
  make_room(static_cast<int>(item.size()));
  for (char c : item) {
    write_char(static_cast<std::uint8_t>(c));
  }
}

// A number's text and its trailing blank form one item.
void write_number_item(std::string_view number_text) {
  char item[32];
  std::size_t length = 0;
  for (char c : number_text)
    item[length++] = c;
  item[length++] = ' ';
  write_item({item, length});
}

}  // namespace

void locate_cursor(std::optional<std::int16_t> row, std::optional<std::int16_t> column,
                   CallSite site) {
  note_call_site(site);
  auto refuse = [&] { raise_runtime_error(error_illegal_function_call, site); };
  if (row && (*row < 0 || *row > 255)) refuse();
  if (column && (*column < 0 || *column > 255)) refuse();
  if (row) {
    if (*row == 0 || *row < text_window.first_row) refuse();
    if (*row > text_window.last_row && *row != screen_state.text_rows) refuse();
  }
  if (column) {
    if (*column == 0 || *column > screen_state.text_columns) refuse();
  }
  if (row) text_cursor.row = static_cast<std::uint8_t>(*row);
  if (column) text_cursor.column = static_cast<std::uint8_t>(*column);
}

void write_char(std::uint8_t code) {
  if (redirected()) {
    write_output_byte(static_cast<char>(code));
    ++redirect_column;
    return;
  }
  // The wrap waits for the next character: after column 40 of 40 the cursor stands at 41, and a
  // line end there gives one new line, not two.
  if (text_cursor.column > screen_state.text_columns) new_line();
  screen_state.steps->draw_char(text_cursor.column - 1, text_cursor.row - 1, code, glyph_rows(code),
                                screen_state.foreground);
  ++text_cursor.column;
}

void new_line() {
  if (redirected()) {
    write_output("\r\n");
    redirect_column = 1;
    return;
  }
  text_cursor.column = 1;
  // With a window ending at row 24 of 25, a cursor on row 25 goes to 24, so the next test scrolls
  // the window.
  if (text_cursor.row == screen_state.text_rows) text_cursor.row = text_window.last_row;
  if (text_cursor.row == text_window.last_row) {
    scroll_text_window();
  } else {
    ++text_cursor.row;
  }
}

void scroll_text_window() {
  // The window counts rows from 1, the screen steps from 0. Rows 1 to 24 become 0 to 23, and 23
  // rows move up; a one-row window is only cleared.
  const int first_row = text_window.first_row - 1;
  const int last_row = text_window.last_row - 1;
  if (last_row > first_row) {
    screen_state.steps->move_text_rows(first_row, first_row + 1, last_row - first_row);
  }
  for (int y = glyph_size * last_row; y < glyph_size * (last_row + 1); ++y) {
    screen_state.steps->fill_row(y, 0, screen_state.text_columns * glyph_size - 1,
                                 screen_state.background);
  }
}

void make_room(int item_length) {
  const int column = redirected() ? redirect_column : text_cursor.column;
  // At column 38 of 40 three cells are left, so an item of four starts a new line. In column 1 a
  // new line would gain nothing, so a longer item stays.
  const int cells_left = screen_state.text_columns - (column - 1);
  if (item_length > cells_left && column != 1) new_line();
}

void print_string(std::string_view text) {
  write_item(text);
}

void print_string_line(std::string_view text) {
  write_item(text);
  new_line();
}

void print_single_line(float value) {
  write_number_item(format_single(value).view());
  new_line();
}

void print_double_line(double value) {
  write_number_item(format_double(value).view());
  new_line();
}

}  // namespace quorlane
