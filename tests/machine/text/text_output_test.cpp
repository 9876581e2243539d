// The text cursor on the character grid: wrapping, line ends, scrolling, redirected lines.
#include "machine/text/text_output.h"

#include <gtest/gtest.h>

#include "machine/exit_status.h"
#include "support/test_call_site.h"
#include "support/text_fixture.h"

namespace quorlane {
namespace {

// These tests print through the text functions and check what comes out in three places: the
// 1-based text_cursor, the pixels of a 320-wide screen with 8 by 8 cells, and the zero-based text
// grid of codes and colours. Cursor, colour, viewport and redirection are state that lasts from
// one call to the next, so the order of calls within a test matters. Tests that set no position or
// colour rely on starting at row 1, column 1 in colour 15. Redirected text goes to a captured
// string with a column count of its own, leaving screen and cursor alone.
class TextOutputTest : public testing::TextFixture {};
using TextOutputDeathTest = TextOutputTest;

TEST_F(TextOutputTest, GlyphDrawnInForegroundOnColourZero) {
  set_colour(2, testing::test_call_site);
  locate_cursor(3, 7, testing::test_call_site);
  // Row 3, column 7 covers x 48 to 55 and y 16 to 23: (7 - 1) * 8 and (3 - 1) * 8. Filling it with
  // 99 first shows that the glyph's background is really painted; on a blank screen, skipped
  // pixels would pass unnoticed.
  for (int x = 48; x < 56; ++x) {
    for (int y = 16; y < 24; ++y)
      store_video_byte(y * 320 + x, 99);
  }
  print_string("Q");
  EXPECT_TRUE(cell_shows(3, 7, 'Q', 2));
  EXPECT_EQ(text_cursor.row, 3);
  EXPECT_EQ(text_cursor.column, 8);
  EXPECT_EQ(pixel(56, 16), 0);  // the next cell is untouched
  EXPECT_EQ(pixel(47, 16), 0);
}

TEST_F(TextOutputTest, BannerLinesThenProgressLine) {
  print_string_line("Quorlane [Advanced] [ZR]");
  print_string_line("second");
  print_string_line("third");
  EXPECT_EQ(text_cursor.row, 4);
  EXPECT_EQ(text_cursor.column, 1);
  EXPECT_EQ(row_text(1, 15, 24), "Quorlane [Advanced] [ZR]");
  locate_cursor(4, 1, testing::test_call_site);
  print_string("Progress: ");
  EXPECT_EQ(text_cursor.column, 11);
  print_single_line(2499);
  // The number prints as " 2499 " in columns 11 to 16, giving two blanks after the colon. Column
  // 17 was never written and reads as a blank.
  EXPECT_EQ(row_text(4, 15, 17), "Progress:  2499  ");
  EXPECT_EQ(text_cursor.row, 5);
  EXPECT_EQ(text_cursor.column, 1);
}

TEST_F(TextOutputTest, LineLengthsAroundTheRightEdge) {
  struct Case {
    int length;
    int end_row, end_column;  // cursor after print_string
    int row_after_line_end;
  };
  // Column 41 means the row is full but the wrap is still pending. 40 characters therefore stay on
  // row 2 and the line end goes to row 3, not 4. The 41st character carries out the wrap and
  // leaves the cursor at row 3, column 2.
  constexpr Case cases[] = {
      {39, 2, 40, 3}, {40, 2, 41, 3}, {41, 3, 2, 4}, {80, 3, 41, 4}, {0, 2, 1, 3}};
  for (const Case& c : cases) {
    locate_cursor(2, 1, testing::test_call_site);
    const std::string text(static_cast<std::size_t>(c.length), 'x');
    print_string(text);
    EXPECT_EQ(text_cursor.row, c.end_row) << c.length;
    EXPECT_EQ(text_cursor.column, c.end_column) << c.length;
    new_line();
    EXPECT_EQ(text_cursor.row, c.row_after_line_end) << c.length;
    EXPECT_EQ(text_cursor.column, 1) << c.length;
  }
  locate_cursor(2, 1, testing::test_call_site);
  print_string(std::string(41, 'y'));
  EXPECT_TRUE(cell_shows(2, 40, 'y', 15));
  EXPECT_TRUE(cell_shows(3, 1, 'y', 15));
}

TEST_F(TextOutputTest, ItemThatDoesNotFitStartsTheNextLine) {
  // Six characters from column 35 end exactly at column 40. From column 36 they would need column
  // 41, so the whole item moves down instead of being split.
  locate_cursor(6, 35, testing::test_call_site);
  print_string("abcdef");
  EXPECT_TRUE(cell_shows(6, 35, 'a', 15));
  EXPECT_TRUE(cell_shows(6, 40, 'f', 15));
  EXPECT_EQ(text_cursor.column, 41);
  locate_cursor(8, 36, testing::test_call_site);
  print_string("abcdef");
  EXPECT_TRUE(cell_shows(9, 1, 'a', 15));
  EXPECT_EQ(text_cursor.row, 9);
  EXPECT_EQ(text_cursor.column, 7);
  // A number and its trailing blank are one item.
  locate_cursor(10, 35, testing::test_call_site);
  print_single_line(2499);  // " 2499 " fits exactly
  EXPECT_TRUE(cell_shows(10, 36, '2', 15));
  EXPECT_EQ(text_cursor.row, 11);
}

TEST_F(TextOutputTest, LineEndOnTheLastRowsScrollsTheWindow) {
  // Rows 1 to 24 scroll and row 25 stays put. A line end from either start row scrolls once and
  // leaves the cursor on row 24.
  for (int start_row : {24, 25}) {
    SCOPED_TRACE(start_row);
    clear_screen(testing::test_call_site);
    locate_cursor(1, 1, testing::test_call_site);
    print_string("top");
    locate_cursor(2, 1, testing::test_call_site);
    print_string("two");
    locate_cursor(24, 1, testing::test_call_site);
    print_string("last");
    locate_cursor(25, 1, testing::test_call_site);
    print_string("outside");
    locate_cursor(static_cast<std::int16_t>(start_row), 9, testing::test_call_site);
    new_line();
    EXPECT_EQ(text_cursor.row, 24);
    EXPECT_EQ(text_cursor.column, 1);
    EXPECT_EQ(row_text(1, 15, 3), "two");
    EXPECT_EQ(row_text(23, 15, 4), "last");
    // Row 24 is y 184 to 191, which the scroll must leave blank across the full width.
    for (int y = 184; y < 192; ++y) {
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(row_text(25, 15, 7), "outside");
  }
}

// What the text grid holds of a row: each cell's code ('.' where nothing stands) and colour.
std::string grid_row(int row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    // The grid takes column before row and counts both from 0, while the row passed in counts from
    // 1.
    const TextCell cell = text_cell_at(column, row - 1);
    text.push_back(cell.code == 0 ? '.' : static_cast<char>(cell.code));
    // One digit per colour keeps two characters per cell, so colours 5 and 15 would look the same
    // here.
    text.push_back(static_cast<char>('0' + cell.colour % 10));
  }
  return text;
}

TEST_F(TextOutputTest, TheTextGridFollowsWritingScrollingAndClearing) {
  set_colour(2, testing::test_call_site);
  print_string_line("top");
  set_colour(5, testing::test_call_site);
  print_string("two");
  locate_cursor(24, 1, testing::test_call_site);
  print_string("end");
  EXPECT_EQ(grid_row(1, 4), "t2o2p2.0");
  EXPECT_EQ(grid_row(2, 4), "t5w5o5.0");
  // A line end on the last row of the window scrolls the grid with the pixels.
  new_line();
  EXPECT_EQ(grid_row(1, 4), "t5w5o5.0");
  EXPECT_EQ(grid_row(23, 4), "e5n5d5.0");
  EXPECT_EQ(grid_row(24, 4), ".0.0.0.0");
  // A clear of the viewport takes every character it touches, even in part.
  set_viewport(12, 4, 100, 60, testing::test_call_site);
  clear_screen(testing::test_call_site);
  EXPECT_EQ(grid_row(1, 4), "t5.0.0.0");
  set_viewport(0, 0, 319, 199, testing::test_call_site);
  screen_state.viewport.user_defined = false;
  clear_screen(testing::test_call_site);
  EXPECT_EQ(grid_row(1, 4), ".0.0.0.0");
  EXPECT_EQ(grid_row(23, 4), ".0.0.0.0");
}

TEST_F(TextOutputTest, WritingOverALongerLineKeepsItsTail) {
  locate_cursor(4, 1, testing::test_call_site);
  print_string("Progress: ");
  print_single_line(2499);
  locate_cursor(4, 1, testing::test_call_site);
  print_string("Result: ");
  print_double_line(1.5);
  // The new text fills columns 1 to 13. The old number had its digits in columns 12 to 15, so its
  // last two, "99", remain: a line end does not blank the rest of the row.
  EXPECT_EQ(row_text(4, 15, 16), "Result:  1.5 99 ");
}

TEST_F(TextOutputTest, LocateAcceptsTheGridLimitsAndOmittedArguments) {
  locate_cursor(25, 40, testing::test_call_site);
  EXPECT_EQ(text_cursor.row, 25);
  EXPECT_EQ(text_cursor.column, 40);
  // An omitted argument keeps the current value of that coordinate.
  locate_cursor(std::nullopt, 3, testing::test_call_site);
  EXPECT_EQ(text_cursor.row, 25);
  EXPECT_EQ(text_cursor.column, 3);
  locate_cursor(1, std::nullopt, testing::test_call_site);
  EXPECT_EQ(text_cursor.row, 1);
  EXPECT_EQ(text_cursor.column, 3);
}

TEST_F(TextOutputDeathTest, LocateRefusesOutsideTheGrid) {
  struct Case {
    std::int16_t row, column;
  };
  // The values lie just outside each limit, with 256 and -1 added as ones that a narrowing to
  // eight bits would change.
  constexpr Case cases[] = {{26, 1}, {0, 1}, {1, 0}, {1, 41}, {256, 1}, {1, 256}, {-1, 1}, {1, -1}};
  for (const Case& c : cases) {
    // The call runs in a child process, so a refusal ends that child and the loop goes on. The
    // empty pattern accepts whatever is written to standard error.
    EXPECT_EXIT(locate_cursor(c.row, c.column, testing::test_call_site),
                ::testing::ExitedWithCode(ExitStatus::error_report.code()), "")
        << c.row << "," << c.column;
  }
}

TEST_F(TextOutputTest, RedirectedLinesEndInCarriageReturnLineFeed) {
  redirect_to_string();
  locate_cursor(4, 1, testing::test_call_site);
  print_string("Progress: ");
  print_single_line(2499);
  print_string_line("");
  EXPECT_EQ(captured(), "Progress:  2499 \r\n\r\n");
  EXPECT_EQ(text_cursor.row, 4);  // the screen cursor is not moved by redirected text
  for (std::size_t i = 0; i < video_size; ++i)
    ASSERT_EQ(load_video_byte(i), 0);
}

TEST_F(TextOutputTest, RedirectedItemsPastTheLineWidth) {
  redirect_to_string();
  print_string(std::string(45, 'a'));  // nothing wraps
  // With 40 cells to a line, column 46 leaves 40 - 45 = -5, which is less than the 0 cells an
  // empty item needs.
  EXPECT_EQ(redirect_column, 46);
  print_string("");  // cells left are negative: even an empty item ends the line first
  EXPECT_EQ(redirect_column, 1);
  // After 38 characters the column is 39, leaving cells 39 and 40.
  print_string(std::string(38, 'b'));
  print_string("ccc");  // does not fit the 2 cells left
  EXPECT_EQ(captured(), std::string(45, 'a') + "\r\n" + std::string(38, 'b') + "\r\nccc");
}

}  // namespace
}  // namespace quorlane
