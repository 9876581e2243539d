// The cell encoder writes the terminal's own movements and colour reset, as its terminfo
// description gives them, and the standard ones where there is no description to give them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/console/display_screen.h"
#include "platform/display/terminal_cells.h"

namespace quorlane {
namespace {

constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};

// Two frames on a 4 x 2 terminal: two cells of the lower row with a gap between them, then
// the first of them given back to the terminal's own blank.
std::string two_frames(const TerminalSequences& sequences) {
  CellGrid shown(4, 2);
  CellGrid wanted(4, 2);
  wanted.at(0, 1) = half_block_cell(red, blue);
  wanted.at(3, 1) = half_block_cell(red, blue);
  std::string out;
  encode_cell_changes(wanted, shown, out, sequences);
  wanted.at(0, 1) = TerminalCell{};
  encode_cell_changes(wanted, shown, out, sequences);
  return out;
}

constexpr std::string_view red_on_blue_block = "\x1b[38;2;255;0;0;48;2;0;0;255m\xE2\x96\x80";

TEST(TerminalCellsSequencesTest, MovementsAndResetAreTheTerminals) {
  // Sequences of no real terminal show which parameter goes where: the row, then the column,
  // both counted from 0 (cup adds the 1 itself with %i), and the columns to skip.
  TerminalSequences made_up;
  made_up.move_cursor = "<row %p1%d column %p2%d>";
  made_up.move_forward = "<+%p1%d>";
  made_up.reset_attributes = "<reset>";
  made_up.clear = "<clear>";
  EXPECT_EQ(two_frames(made_up), std::string("<row 1 column 0>") + std::string(red_on_blue_block) +
                                     "<+2>\xE2\x96\x80<row 1 column 0><reset> ");
  EXPECT_EQ(reset_and_clear(made_up), "<reset><clear>");

  // The real terminals here all address the cursor and move it forward alike; they differ
  // in the reset and the clear.
  const struct {
    const char* term;
    std::string_view reset;
    std::string_view clear;
  } cases[] = {
      {"xterm-256color", "\x1b(B\x1b[m", "\x1b[H\x1b[2J"},
      // The vt100's delays in cup, sgr0 and clear are not written.
      {"vt100", "\x1b[m\x0f", "\x1b[H\x1b[J"},
      {"dumb", "\x1b[0m", "\x1b[H\x1b[2J"},
      {"quorlane-no-such-terminal", "\x1b[0m", "\x1b[H\x1b[2J"},
  };
  for (const auto& [term, reset, clear] : cases) {
    const TerminalSequences sequences = read_terminal_description(term).sequences;
    EXPECT_EQ(two_frames(sequences), "\x1b[2;1H" + std::string(red_on_blue_block) +
                                         "\x1b[2C\xE2\x96\x80\x1b[2;1H" + std::string(reset) + " ")
        << term;
    EXPECT_EQ(reset_and_clear(sequences), std::string(reset) + std::string(clear)) << term;
  }
}

}  // namespace
}  // namespace quorlane
