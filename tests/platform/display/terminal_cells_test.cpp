// The terminal display's cells: composing them from the frame, and the escape sequences that
// redraw only what changed, checked on a small model of an ANSI terminal.
#include "platform/display/terminal_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/display/colour.h"

namespace quorlane {
namespace {

constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb green{0, 255, 0};
constexpr Rgb white{255, 255, 255};
constexpr Rgb black{0, 0, 0};

// The part of an ANSI terminal that the encoder may use: cursor positioning and forward
// movement, 24-bit colours and their reset, clearing, and printing one cell at a time.
class TerminalModel {
 public:
  // A colour of the model: an RGB colour, or the terminal's own.
  struct Colour {
    bool own = true;
    Rgb rgb{};
    bool operator==(const Rgb& other) const { return !own && rgb == other; }
  };
  struct Cell {
    char32_t character = U' ';
    Colour foreground;
    Colour background;
  };

  TerminalModel(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  // Applies `output`; false (with `problem` set) on anything the model does not know, and
  // on a character written with the cursor outside the screen.
  bool apply(const std::string& output, std::string& problem) {
    std::size_t i = 0;
    while (i < output.size()) {
      const unsigned char byte = static_cast<unsigned char>(output[i]);
      if (byte == 0x1b) {
        if (i + 1 >= output.size() || output[i + 1] != '[') return fail(problem, "lone ESC");
        std::size_t end = i + 2;
        while (end < output.size() && (output[end] == ';' || std::isdigit(output[end])))
          ++end;
        if (end >= output.size()) return fail(problem, "unfinished sequence");
        std::vector<int> parameters;
        std::size_t start = i + 2;
        while (start < end) {
          const std::size_t semicolon = std::min(output.find(';', start), end);
          parameters.push_back(std::stoi(output.substr(start, semicolon - start)));
          start = semicolon + 1;
        }
        if (!control(output[end], parameters, problem)) return false;
        i = end + 1;
      } else {
        char32_t character = byte;
        std::size_t length = 1;
        if (byte >= 0xE0) {
          character = (byte & 0x0Fu) << 12 | (output[i + 1] & 0x3Fu) << 6 | (output[i + 2] & 0x3Fu);
          length = 3;
        } else if (byte < 0x20 || byte >= 0x80) {
          return fail(problem, "unexpected byte " + std::to_string(byte));
        }
        if (column_ >= columns_ || row_ >= rows_) return fail(problem, "write outside the screen");
        cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {character, foreground_,
                                                                       background_};
        ++column_;  // may stand past the last column; only a movement brings it back
        ++printed_;
        i += length;
      }
    }
    return true;
  }

  const Cell& at(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  int printed() const { return printed_; }

 private:
  bool control(char final, const std::vector<int>& p, std::string& problem) {
    if (final == 'H' && p.size() == 2) {
      row_ = p[0] - 1;
      column_ = p[1] - 1;
    } else if (final == 'C' && p.size() == 1) {
      if (column_ >= columns_) return fail(problem, "forward from past the margin");
      column_ += p[0];
    } else if (final == 'J' && p == std::vector<int>{2}) {
      std::fill(cells_.begin(), cells_.end(), Cell{U' ', Colour{}, background_});
    } else if (final == 'm') {
      for (std::size_t k = 0; k < p.size(); ++k) {
        if (p[k] == 0) {
          foreground_ = background_ = Colour{};
        } else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
          const Rgb colour{static_cast<std::uint8_t>(p[k + 2]), static_cast<std::uint8_t>(p[k + 3]),
                           static_cast<std::uint8_t>(p[k + 4])};
          (p[k] == 38 ? foreground_ : background_) = Colour{false, colour};
          k += 4;
        } else {
          return fail(problem, "unknown colour parameter");
        }
      }
    } else {
      return fail(problem, std::string("unknown control ") + final);
    }
    return true;
  }
  static bool fail(std::string& problem, const std::string& what) {
    problem = what;
    return false;
  }

  int columns_, rows_;
  std::vector<Cell> cells_;
  int column_ = 0, row_ = 0;
  Colour foreground_, background_;
  int printed_ = 0;
};

// Whether the model shows what `wanted` asks for: a space shows only its background, and
// character 0 is the terminal's own blank.
::testing::AssertionResult model_shows(const TerminalModel& model, const CellGrid& wanted) {
  for (int row = 0; row < wanted.rows(); ++row) {
    for (int column = 0; column < wanted.columns(); ++column) {
      const TerminalCell& cell = wanted.at(column, row);
      const TerminalModel::Cell& shown = model.at(column, row);
      bool same = false;
      if (cell.character == 0) {
        same = shown.character == U' ' && shown.background.own;
      } else {
        same = shown.character == cell.character && shown.background == cell.background &&
               (cell.character == U' ' || shown.foreground == cell.foreground);
      }
      if (!same) {
        return ::testing::AssertionFailure() << "cell " << column << "," << row << " differs";
      }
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
  for (const auto& [columns, rows] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{40, 3}}) {
    TerminalModel model(columns, rows);
    CellGrid shown(columns, rows);
    CellGrid wanted(columns, rows);
    std::string out = reset_and_clear();
    for (int frame = 0; frame < 50; ++frame) {
      // A few cells change each frame: the picture's pixels, text and blanks alike.
      int changed = 0;
      for (int k = 0; k < 1 + frame % 6; ++k) {
        const int column = static_cast<int>(random() % columns);
        const int row = static_cast<int>(random() % rows);
        const Rgb upper = palette[random() % 5];
        const Rgb lower = palette[random() % 5];
        const TerminalCell before = wanted.at(column, row);
        switch (random() % 4) {
          case 0:
            wanted.at(column, row) =
                text_cell(static_cast<char>('!' + random() % 90), upper, lower);
            break;
          case 1:
            wanted.at(column, row) = TerminalCell{};
            break;
          default:
            wanted.at(column, row) = half_block_cell(upper, lower);
        }
        if (!(before == wanted.at(column, row))) ++changed;
      }
      const int printed_before = model.printed();
      encode_cell_changes(wanted, shown, out);
      std::string problem;
      ASSERT_TRUE(model.apply(out, problem)) << problem << " in frame " << frame;
      out.clear();
      ASSERT_TRUE(model_shows(model, wanted)) << "frame " << frame;
      // Cells changed twice in one frame count once, so at most `changed` cells are printed.
      ASSERT_LE(model.printed() - printed_before, changed) << "frame " << frame;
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
