// Reading the characters of the screen's character grid back from the frame, so that a
// display too coarse to show 8 x 8 text can print it as text instead.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "machine/screen/video_memory.h"

namespace quorlane {

inline constexpr int text_cell_size = 8;  // pixels across and down one character cell

// The ink of one 8 x 8 cell: row 0 in the most significant byte, and in each row byte the
// leftmost pixel in the most significant bit, as a font draws it.
using InkPattern = std::uint64_t;

InkPattern ink_pattern(const std::uint8_t (&rows)[text_cell_size]);

// The characters of a font, found by their ink. Where two codes draw the same ink, the
// lower code is the one found.
class GlyphIndex {
 public:
  explicit GlyphIndex(std::vector<std::pair<InkPattern, char>> glyphs);
  std::optional<char> find(InkPattern ink) const;

 private:
  std::vector<std::pair<InkPattern, char>> glyphs_;  // sorted by ink
};

// The index of the program's own font, codes 20h ... 7Eh.
GlyphIndex font_glyph_index();

struct RecognisedCharacter {
  char code = ' ';
  std::uint8_t colour = 0;  // the colour index of its ink; 0 for a blank cell
  friend bool operator==(const RecognisedCharacter&, const RecognisedCharacter&) = default;
};

// The character in the cell at `column`, `row` (0-based) of the 40 x 25 grid: a cell whose
// pixels other than colour 0 are all of one colour, and whose ink draws a glyph of `glyphs`,
// is that character in that colour; an all-0 cell is a blank. Anything else is no character.
std::optional<RecognisedCharacter> recognise_character(
    const std::array<std::uint8_t, video_size>& frame, int column, int row,
    const GlyphIndex& glyphs);

}  // namespace quorlane
