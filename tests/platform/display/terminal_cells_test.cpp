// The terminal display's cells: composing them from the frame, and the escape sequences that
// redraw only what changed, played on libvterm's terminal.
#include "platform/display/terminal_cells.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/colour.h"

namespace quorlane {
namespace {

constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb green{0, 255, 0};
constexpr Rgb white{255, 255, 255};
constexpr Rgb black{0, 0, 0};

// A terminal of a grid's size as libvterm models it, with automatic margins on (the cursor
// waits at the margin and the next character wraps) or off (it overwrites the last column).
// Besides its cells it tells which cells each piece of output wrote, and whether the output
// did anything that redrawing cells never needs: a scroll, a sequence the terminal does not
// know, a query that it answers, or a change of its modes, title or bell.
class ReferenceTerminal {
 public:
  ReferenceTerminal(int columns, int rows, bool automatic_margins)
      : terminal_(vterm_new(rows, columns), vterm_free), columns_(columns), rows_(rows) {
    vterm_set_utf8(terminal_.get(), 1);
    screen_ = vterm_obtain_screen(terminal_.get());
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    if (!automatic_margins) feed_quietly("\x1b[?7l");
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
    vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
    vterm_screen_set_unrecognised_fallbacks(screen_, &unknown_sequences, this);
    vterm_output_set_callback(terminal_.get(), &answered, this);
  }

  // Applies `output`; what it did that redrawing cells never needs, or "" if nothing.
  std::string feed(const std::string& output) {
    problem_.clear();
    written_.clear();
    vterm_input_write(terminal_.get(), output.data(), output.size());
    vterm_screen_flush_damage(screen_);
    return problem_;
  }

  // The cells that the output fed last wrote, in order, a cell once for each time.
  const std::vector<std::pair<int, int>>& written() const { return written_; }

  // Whether the terminal shows what `wanted` asks for: a space shows only its background,
  // and character 0 is the terminal's own blank in its own background. No cell has an
  // attribute (bold, underline, reverse ...) that would change how its colours show.
  ::testing::AssertionResult shows(const CellGrid& wanted) const {
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        const TerminalCell& cell = wanted.at(column, row);
        VTermScreenCell shown{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &shown);
        const VTermScreenCellAttrs& a = shown.attrs;
        bool same = shown.width == 1 && shown.chars[1] == 0 && !a.bold && !a.underline &&
                    !a.italic && !a.blink && !a.reverse && !a.strike && !a.font;
        if (cell.character == 0) {
          same = same && (shown.chars[0] == 0 || shown.chars[0] == U' ') &&
                 VTERM_COLOR_IS_DEFAULT_BG(&shown.bg);
        } else {
          same = same && shown.chars[0] == cell.character && is(shown.bg, cell.background) &&
                 (cell.character == U' ' || is(shown.fg, cell.foreground));
        }
        if (!same) {
          return ::testing::AssertionFailure()
                 << "cell " << column << "," << row << " shows character " << shown.chars[0]
                 << " in " << describe(shown.fg) << " on " << describe(shown.bg);
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  // An RGB colour as set, not the terminal's own.
  static bool is(const VTermColor& shown, Rgb wanted) {
    return shown.type == VTERM_COLOR_RGB && shown.rgb.red == wanted.red &&
           shown.rgb.green == wanted.green && shown.rgb.blue == wanted.blue;
  }
  static std::string describe(const VTermColor& colour) {
    if (colour.type & VTERM_COLOR_DEFAULT_MASK) return "its own colour";
    if (VTERM_COLOR_IS_INDEXED(&colour)) return "colour " + std::to_string(colour.indexed.idx);
    return std::to_string(colour.rgb.red) + ";" + std::to_string(colour.rgb.green) + ";" +
           std::to_string(colour.rgb.blue);
  }

  void feed_quietly(const std::string& output) {
    vterm_input_write(terminal_.get(), output.data(), output.size());
  }
  void note(const std::string& what) {
    if (problem_.empty()) problem_ = what;
  }
  static ReferenceTerminal& of(void* user) { return *static_cast<ReferenceTerminal*>(user); }

  static int damaged(VTermRect rect, void* user) {
    for (int row = rect.start_row; row < rect.end_row; ++row) {
      for (int column = rect.start_col; column < rect.end_col; ++column)
        of(user).written_.emplace_back(column, row);
    }
    return 1;
  }
  static int moved(VTermRect, VTermRect, void* user) {
    of(user).note("the screen scrolled");
    return 1;
  }
  static int pushed_line(int, const VTermScreenCell*, void* user) {
    of(user).note("a line scrolled off the screen");
    return 1;
  }
  static int property_set(VTermProp property, VTermValue*, void* user) {
    of(user).note("terminal property " + std::to_string(property) + " was set");
    return 1;
  }
  static int rang(void* user) {
    of(user).note("the bell rang");
    return 1;
  }
  static void answered(const char*, std::size_t, void* user) {
    of(user).note("the terminal was asked for an answer");
  }
  static int unknown_control(unsigned char control, void* user) {
    of(user).note("unknown control " + std::to_string(control));
    return 1;
  }
  static int unknown_csi(const char*, const long[], int, const char*, char command, void* user) {
    of(user).note("unknown control sequence, final byte " + std::to_string(command));
    return 1;
  }
  static int unknown_string(const char*, std::size_t, void* user) {
    of(user).note("an unknown control string");
    return 1;
  }

  static constexpr VTermScreenCallbacks screen_callbacks{.damage = damaged,
                                                         .moverect = moved,
                                                         .movecursor = nullptr,
                                                         .settermprop = property_set,
                                                         .bell = rang,
                                                         .resize = nullptr,
                                                         .sb_pushline = pushed_line,
                                                         .sb_popline = nullptr};
  static constexpr VTermParserCallbacks unknown_sequences{.text = nullptr,
                                                          .control = unknown_control,
                                                          .escape = nullptr,
                                                          .csi = unknown_csi,
                                                          .osc = unknown_string,
                                                          .dcs = unknown_string,
                                                          .resize = nullptr};

  std::unique_ptr<VTerm, void (*)(VTerm*)> terminal_;
  VTermScreen* screen_ = nullptr;
  int columns_, rows_;
  std::string problem_;
  std::vector<std::pair<int, int>> written_;
};

// Whether the output wrote only cells in which `after` differs from `before`, each once.
::testing::AssertionResult only_changed_cells_written(
    const std::vector<std::pair<int, int>>& written, const CellGrid& before,
    const CellGrid& after) {
  std::set<std::pair<int, int>> seen;
  for (const auto& [column, row] : written) {
    if (before.at(column, row) == after.at(column, row)) {
      return ::testing::AssertionFailure()
             << "cell " << column << "," << row << " was written but did not change";
    }
    if (!seen.insert({column, row}).second) {
      return ::testing::AssertionFailure() << "cell " << column << "," << row << " written twice";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TerminalCellsTest, SequencesForAFirstFrame) {
  CellGrid shown(3, 2);
  CellGrid wanted(3, 2);
  wanted.at(0, 0) = half_block_cell(red, blue);
  wanted.at(1, 0) = half_block_cell(red, blue);
  wanted.at(2, 0) = half_block_cell(green, green);
  wanted.at(1, 1) = text_cell('A', white, black);
  std::string out;
  encode_cell_changes(wanted, shown, out);
  // One movement, a colour change only where the colours change, the background alone for a
  // blank, and after the last column an absolute movement to the next row.
  EXPECT_EQ(out,
            "\x1b[1;1H\x1b[38;2;255;0;0;48;2;0;0;255m\xE2\x96\x80\xE2\x96\x80"
            "\x1b[48;2;0;255;0m "
            "\x1b[2;2H\x1b[38;2;255;255;255;48;2;0;0;0mA");
  std::string again;
  encode_cell_changes(wanted, shown, again);
  EXPECT_EQ(again, "") << "nothing changed, nothing is written";
}

TEST(TerminalCellsTest, OnlyChangedCellsAreWritten) {
  CellGrid shown(4, 1);
  CellGrid wanted(4, 1);
  for (int column = 0; column < 4; ++column)
    wanted.at(column, 0) = half_block_cell(red, blue);
  std::string out;
  encode_cell_changes(wanted, shown, out);
  wanted.at(0, 0) = half_block_cell(blue, red);
  wanted.at(3, 0) = half_block_cell(blue, red);
  out.clear();
  encode_cell_changes(wanted, shown, out);
  // Two cells: the gap between them is skipped with a forward movement.
  EXPECT_EQ(out, "\x1b[1;1H\x1b[38;2;0;0;255;48;2;255;0;0m\xE2\x96\x80\x1b[2C\xE2\x96\x80");
  // A cell given back to the terminal's own blank.
  wanted.at(1, 0) = TerminalCell{};
  out.clear();
  encode_cell_changes(wanted, shown, out);
  EXPECT_EQ(out, "\x1b[1;2H\x1b[0m ");
}

TEST(TerminalCellsTest, RandomFramesAlwaysLeaveTheTerminalShowingTheLatest) {
  std::mt19937 random(1234);
  const Rgb palette[] = {red, blue, green, white, black};
  // A cell of any kind the display shows: the picture's pixels, text and blanks alike.
  const auto random_cell = [&]() -> TerminalCell {
    const Rgb upper = palette[random() % 5];
    const Rgb lower = palette[random() % 5];
    switch (random() % 4) {
      case 0:
        return text_cell(static_cast<char>('!' + random() % 90), upper, lower);
      case 1:
        return TerminalCell{};
      default:
        return half_block_cell(upper, lower);
    }
  };
  for (const auto& [columns, rows] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{40, 3}}) {
    // The output must do on either kind of margin what it does on the other.
    ReferenceTerminal terminals[] = {{columns, rows, true}, {columns, rows, false}};
    CellGrid shown(columns, rows);
    CellGrid wanted(columns, rows);
    for (ReferenceTerminal& terminal : terminals) {
      ASSERT_EQ(terminal.feed(reset_and_clear()), "");
      ASSERT_TRUE(terminal.shows(wanted)) << "the clear left something";
    }
    for (int frame = 0; frame < 50; ++frame) {
      const CellGrid before = wanted;
      // The first frame fills every cell, each row's last next to the following row's first;
      // then a few cells change each frame, some of them twice.
      if (frame == 0) {
        for (int row = 0; row < rows; ++row) {
          for (int column = 0; column < columns; ++column)
            wanted.at(column, row) = random_cell();
        }
      } else {
        for (int k = 0; k < 1 + frame % 6; ++k) {
          const int column = static_cast<int>(random() % columns);
          const int row = static_cast<int>(random() % rows);
          wanted.at(column, row) = random_cell();
        }
      }
      std::string out;
      encode_cell_changes(wanted, shown, out);
      for (ReferenceTerminal& terminal : terminals) {
        const bool margins = &terminal == &terminals[0];
        SCOPED_TRACE(::testing::Message() << columns << " x " << rows << ", frame " << frame
                                          << (margins ? ", automatic margins" : ", no margins"));
        ASSERT_EQ(terminal.feed(out), "");
        ASSERT_TRUE(terminal.shows(wanted));
        // So at most as many cells as changed are printed, and none wraps into another.
        ASSERT_TRUE(only_changed_cells_written(terminal.written(), before, wanted));
      }
    }
  }
}

TEST(TerminalCellsTest, ComposesThePictureAndTheTextRows) {
  // The picture: 2 columns and 4 half-cell rows from column 1 of a 4 x 3 terminal; the text
  // row under it. The picture samples frame columns 80 and 240, rows 25, 75, 125 and 175.
  TerminalLayout layout{.picture = {1, 0, 2, 4},
                        .text_row = 2,
                        .text_column = 0,
                        .text_row_count = 1,
                        .text_column_count = 3};
  Frame frame;
  const auto set_dac = [&frame](int colour, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    frame.dac[3 * colour] = r;
    frame.dac[3 * colour + 1] = g;
    frame.dac[3 * colour + 2] = b;
  };
  set_dac(2, 0, 42, 0);
  set_dac(7, 63, 0, 0);
  set_dac(8, 0, 0, 63);
  const auto put = [&frame](int x, int y, std::uint8_t colour) {
    frame.pixels[y * video_width + x] = colour;
  };
  put(80, 25, 7);
  put(80, 75, 8);
  put(240, 25, 8);
  put(240, 75, 8);
  put(80, 125, 2);
  // "Hi" in colour 2 in the first text row, as the text grid holds it; its third cell holds a
  // code with no glyph, and its fourth stands outside the text row's three columns.
  frame.text[0] = {'H', 2};
  frame.text[1] = {'i', 2};
  frame.text[2] = {0x07, 5};
  frame.text[3] = {'X', 2};
  CellGrid grid(4, 3);
  compose_terminal_cells(frame, layout, grid);

  const Rgb dark_green{0, widen_component(42), 0};
  EXPECT_EQ(grid.at(1, 0), half_block_cell(red, blue));
  EXPECT_EQ(grid.at(2, 0), half_block_cell(blue, blue));
  EXPECT_EQ(grid.at(2, 0).character, U' ');
  EXPECT_EQ(grid.at(1, 1), half_block_cell(dark_green, black));
  EXPECT_EQ(grid.at(2, 1), half_block_cell(black, black));
  EXPECT_EQ(grid.at(0, 2), text_cell('H', dark_green, black));
  EXPECT_EQ(grid.at(1, 2), text_cell('i', dark_green, black));
  EXPECT_EQ(grid.at(2, 2), text_cell(' ', black, black)) << "no character shows as a blank";
  EXPECT_EQ(grid.at(3, 2).character, U'\0') << "a column beyond the text row was shown";
  // Outside the picture and the text row the terminal keeps its own blank.
  for (const auto& [column, row] :
       {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 1}, std::pair{3, 1}}) {
    EXPECT_EQ(grid.at(column, row).character, U'\0') << column << "," << row;
  }
}

}  // namespace
}  // namespace quorlane
