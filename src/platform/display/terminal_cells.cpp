// The terminal's cell grid and its encoding as the terminal's own sequences with the colours
// of its depth.
#include "platform/display/terminal_cells.h"

#include <algorithm>

namespace quorlane {
namespace {

// The longest form written is three bytes, which reaches U+FFFF, so a cell's character must lie at
// or below that. The upper half block U+2580 takes the last branch and becomes E2 96 80.
void append_utf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (character >> 6)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (character >> 12)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

// What the terminal holds while the encoder writes: where the cursor stands and which
// colours are in force, each unknown until the encoder has set it.
class TerminalPen {
 public:
  // The pen keeps references to the output, the sequences and the depth, so all three must outlive
  // it. A forward move within a row is shorter than the row, so one slot per column covers each
  // distance.
  TerminalPen(std::string& out, int columns, const TerminalSequences& sequences,
              const ColourDepthForm& depth)
      : out_(out),
        columns_(columns),
        sequences_(sequences),
        depth_(depth),
        forward_moves_(static_cast<std::size_t>(std::max(columns, 0))) {}

  void move_to(int column, int row) {
    if (cursor_row_ == row && cursor_column_ == column) return;
    // A relative move needs a known column in the same row, to the left of the target. An unknown
    // cursor, a move back or another row takes the absolute movement.
    if (cursor_row_ == row && cursor_column_ >= 0 && cursor_column_ < column) {
      // A frame of scattered changes skips the same few distances over and over.
      std::string& move = forward_moves_[static_cast<std::size_t>(column - cursor_column_)];
      // An empty string marks a distance not yet built.
      if (move.empty())
        append_with_parameters(move, sequences_.move_forward, column - cursor_column_);
      out_ += move;
    } else {
      // The row goes before the column here, the reverse of this method's own parameters.
      append_with_parameters(out_, sequences_.move_cursor, row, column);
    }
    cursor_column_ = column;
    cursor_row_ = row;
  }

  void write(const TerminalCell& cell) {
    // A blank must show in the terminal's own colours, so a reset precedes it unless one is still
    // in force. The reset drops both colours, hence both become unknown and the next coloured cell
    // sets what it needs again.
    if (cell.character == 0) {
      if (!at_default_) {
        out_ += sequences_.reset_attributes;
        at_default_ = true;
        foreground_known_ = background_known_ = false;
      }
      out_.push_back(' ');
    } else {
      const bool set_background = !background_known_ || background_ != cell.background;
      // A space shows no ink, so its foreground is not worth sending. After a half block of red
      // over blue, a blue space costs one byte: the background is already blue and the foreground
      // is ignored.
      const bool set_foreground =
          cell.character != U' ' && (!foreground_known_ || foreground_ != cell.foreground);
      if (set_background || set_foreground) {
        out_ += "\x1b[";
        if (set_foreground) depth_.append_parameters(out_, false, cell.foreground);
        if (set_foreground && set_background) out_.push_back(';');
        if (set_background) depth_.append_parameters(out_, true, cell.background);
        out_.push_back('m');
        // Only a colour actually sent is recorded. Recording the skipped foreground of a space
        // would let a later character appear in the wrong ink.
        if (set_foreground) {
          foreground_ = cell.foreground;
          foreground_known_ = true;
        }
        if (set_background) {
          background_ = cell.background;
          background_known_ = true;
        }
        // Reaching a coloured cell after a reset finds the background unknown, so a colour is sent
        // and this flag falls whenever it was set.
        at_default_ = false;
      }
      append_utf8(out_, cell.character);
    }
    // After the last column the cursor waits at the margin in a state that terminals treat
    // differently; the next cell is then reached by an absolute movement.
    ++cursor_column_;
    // With both at -1 no target matches, since columns and rows count from 0, and move_to falls
    // through to the absolute movement.
    if (cursor_column_ >= columns_) cursor_column_ = cursor_row_ = -1;
  }

 private:
  std::string& out_;
  int columns_ = 0;
  const TerminalSequences& sequences_;
  const ColourDepthForm& depth_;
  std::vector<std::string> forward_moves_;  // by the columns moved, each made on first use
  int cursor_column_ = -1;
  int cursor_row_ = -1;
  Rgb foreground_{};
  Rgb background_{};
  bool foreground_known_ = false;
  bool background_known_ = false;
  bool at_default_ = false;
};

}  // namespace

TerminalCell half_block_cell(Rgb upper, Rgb lower) {
  // Both halves being equal, a space gives the same look without a foreground to send, and it
  // compares equal to a text blank on that colour.
  if (upper == lower) return {U' ', lower, lower};
  return {upper_half_block, upper, lower};
}

TerminalCell text_cell(char code, Rgb ink, Rgb paper) {
  if (code == ' ') return {U' ', paper, paper};
  // Going through unsigned char keeps a code above 0x7F from being sign-extended into a huge
  // character.
  return {static_cast<char32_t>(static_cast<unsigned char>(code)), ink, paper};
}

CellGrid::CellGrid(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

void CellGrid::clear() {
  std::fill(cells_.begin(), cells_.end(), TerminalCell{});
}

void compose_terminal_cells(const Frame& frame, const TerminalLayout& layout, CellGrid& grid,
                            const ColourDepthForm& depth) {
  HostPalette colours = widen_palette(frame.dac);
  // The palette is reduced once, not pixel by pixel. This also meets the encoder's need for
  // colours that the depth can show, and two colours that become the same then compare equal in
  // half_block_cell. The direct depth returns each colour unchanged, so it is skipped.
  if (depth.depth != ColourDepth::direct) {
    for (Rgb& colour : colours)
      colour = depth.nearest(colour);
  }
  // Cells outside the picture and the text would otherwise keep what an earlier frame left there.
  grid.clear();

  const PixelRect& picture = layout.picture;
  // The horizontal sampling is the same for each row, so it is worked out once.
  std::vector<std::size_t> source_columns(static_cast<std::size_t>(picture.width));
  for (int x = 0; x < picture.width; ++x) {
    source_columns[static_cast<std::size_t>(x)] =
        static_cast<std::size_t>(sample_source_index(x, picture.width, video_width));
  }
  // Each pass needs two half rows for one cell, so an odd last one is dropped: a height of 5 draws
  // half rows 0 to 3.
  for (int half_row = 0; half_row + 1 < picture.height; half_row += 2) {
    const std::size_t upper_row =
        static_cast<std::size_t>(sample_source_index(half_row, picture.height, video_height)) *
        video_width;
    const std::size_t lower_row =
        static_cast<std::size_t>(sample_source_index(half_row + 1, picture.height, video_height)) *
        video_width;
    // The picture's y counts half rows, two to a cell: y 4 and half row 6 give cell row 5.
    const int row = (picture.y + half_row) / 2;
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t column = source_columns[static_cast<std::size_t>(x)];
      grid.at(picture.x + x, row) = half_block_cell(colours[frame.pixels[upper_row + column]],
                                                    colours[frame.pixels[lower_row + column]]);
    }
  }

  // Text is clipped to the grid. If it starts at or past an edge the count is zero or negative and
  // the loop does not run. Being drawn after the picture, text replaces any picture cell it meets.
  const int text_rows = std::min(layout.text_row_count, grid.rows() - layout.text_row);
  const int text_columns = std::min(layout.text_column_count, grid.columns() - layout.text_column);
  for (int row = 0; row < text_rows; ++row) {
    for (int column = 0; column < text_columns; ++column) {
      // The stride is the full width of the frame's text grid, not the clipped column count.
      const TextCell cell = frame.text[static_cast<std::size_t>(row) * text_grid_columns +
                                       static_cast<std::size_t>(column)];
      // Control codes, 0x7F and anything above become blanks on colour 0, whatever colour the text
      // cell names.
      const bool printable = cell.code > ' ' && cell.code < 0x7F;
      grid.at(layout.text_column + column, layout.text_row + row) =
          printable ? text_cell(static_cast<char>(cell.code), colours[cell.colour], colours[0])
                    : text_cell(' ', colours[0], colours[0]);
    }
  }
}

void encode_cell_changes(const CellGrid& wanted, CellGrid& shown, std::string& out,
                         const TerminalSequences& sequences, const ColourDepthForm& depth) {
  // Each call starts a new pen that knows neither cursor nor colours, so the first changed cell
  // gets an absolute movement and its colours. Nothing depends on where earlier output left the
  // terminal.
  TerminalPen pen(out, wanted.columns(), sequences, depth);
  for (int row = 0; row < wanted.rows(); ++row) {
    for (int column = 0; column < wanted.columns(); ++column) {
      const TerminalCell& cell = wanted.at(column, row);
      if (shown.at(column, row) == cell) continue;
      // Within a run of changed cells this does nothing, because the previous write already
      // advanced the pen to this column.
      pen.move_to(column, row);
      pen.write(cell);
      // The cell counts as shown once its bytes are in `out`, so the caller must deliver them or
      // `shown` runs ahead of the terminal.
      shown.at(column, row) = cell;
    }
  }
}

std::string reset_and_clear(const TerminalSequences& sequences) {
  // The reset comes first because many terminals clear with the background colour in force.
  return sequences.reset_attributes + sequences.clear;
}

}  // namespace quorlane
