// What a terminal display shows, as a grid of character cells, and the escape sequences that
// bring a terminal from one grid to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/display_screen.h"
#include "platform/display/colour.h"
#include "platform/display/display_geometry.h"
#include "platform/display/frame.h"
#include "platform/display/terminal_colours.h"

namespace quorlane {

inline constexpr char32_t upper_half_block = U'\u2580';

// One character cell. Character 0 is a cell the display leaves as the terminal has it (blank
// in its own colours, as a clear leaves it). A space shows only its background, so spaces
// always carry a foreground equal to it, and equal-looking cells compare equal.
struct TerminalCell {
  char32_t character = 0;
  Rgb foreground{};
  Rgb background{};
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// A cell showing two picture pixels, `upper` over `lower`.
TerminalCell half_block_cell(Rgb upper, Rgb lower);
// A cell showing a printable ASCII character in `ink` on `paper`.
TerminalCell text_cell(char code, Rgb ink, Rgb paper);

class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  TerminalCell& at(int column, int row) { return cells_[index(column, row)]; }
  const TerminalCell& at(int column, int row) const { return cells_[index(column, row)]; }

  // Every cell back to character 0, as a terminal shows itself right after a clear.
  void clear();

 private:
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  int columns_ = 0;
  int rows_ = 0;
  std::vector<TerminalCell> cells_;
};

// Fills `grid` (of the layout's terminal size) with what the terminal shows of `frame`: the
// picture of half-block cells in the frame's colours, the text rows as the frame's text grid
// holds them (a cell on which nothing stands shows as a blank), and character 0 everywhere else.
// Each colour is the nearest that the terminal shows at `depth`.
void compose_terminal_cells(const Frame& frame, const TerminalLayout& layout, CellGrid& grid,
                            const ColourDepthForm& depth = colour_depth_form(ColourDepth::direct));

// Appends to `out` the output that turns a terminal showing `shown` into one showing `wanted`
// (both of one size), then makes `shown` equal to `wanted`. Only cells that differ are
// written: each run of them after one cursor movement, a colour only where it differs from
// the colour in force. The cursor is never moved by writing into the last column, so that no
// line wraps or scrolls, whatever the terminal does about automatic margins. The movements
// and the return to the terminal's own colours are the terminal's `sequences`; the colours
// are SGR sequences of `depth` (which terminfo has no capability for), the cells' colours being
// ones that `depth` shows. On the display thread.
void encode_cell_changes(const CellGrid& wanted, CellGrid& shown, std::string& out,
                         const TerminalSequences& sequences = display_sequences(),
                         const ColourDepthForm& depth = colour_depth_form(ColourDepth::direct));

// The output that sets the terminal's colours back to its own and clears it.
std::string reset_and_clear(const TerminalSequences& sequences = display_sequences());

}  // namespace quorlane
