// The 8 x 8 character font of the graphics screen: one glyph for each printable ASCII code,
// drawn by hand in font_glyphs.inc and turned into row bytes while the program is compiled.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/screen/text_grid.h"

namespace quorlane {

inline constexpr std::uint8_t first_glyph_code = 0x20;  // the space
inline constexpr std::uint8_t last_glyph_code = 0x7E;   // the tilde

// One row of glyph art as its row byte: '#' is ink, '.' is blank, the leftmost character
// becomes the most significant bit. Being consteval, a row of another length or with any
// other character cannot become a byte: the throw is not a constant expression, so the
// build stops at the row in question.
consteval std::uint8_t parse_glyph_row(std::string_view row) {
  if (row.size() != glyph_size) throw "a glyph row must be exactly 8 characters long";
  std::uint8_t bits = 0;
  for (const char pixel : row) {
    if (pixel != '#' && pixel != '.') throw "a glyph row may hold only '#' and '.'";
    bits = static_cast<std::uint8_t>((bits << 1) | (pixel == '#' ? 1 : 0));
  }
  return bits;
}

// The 8 rows of the glyph of `code`, top row first; in each row byte the most significant bit
// is the leftmost pixel. Codes outside 20h ... 7Eh give an empty glyph.
//
// Every glyph leaves its top row and its rightmost column blank, so that neighbouring cells
// never touch. Capitals, digits and ascenders span rows 1 ... 6 and the other lowercase
// letters rows 2 ... 6; the descenders of g, j, p, q and y reach row 7.
const std::uint8_t (&glyph_rows(std::uint8_t code))[glyph_size];

}  // namespace quorlane
