// The font table: the glyph art of font_glyphs.inc parsed into row bytes at compile time.
#include "machine/text/font.h"

#include <iterator>
#include <string_view>

namespace quorlane {
namespace {

// One glyph as drawn: its code, which must follow the code of the glyph before it, and its
// rows, top first.
struct GlyphArt {
  char code = 0;
  std::string_view rows[glyph_size] = {};
};

constexpr GlyphArt font_art[] = {
#include "machine/text/font_glyphs.inc"
};

constexpr int glyph_count = last_glyph_code - first_glyph_code + 1;

struct GlyphTable {
  std::uint8_t rows[glyph_count][glyph_size] = {};
};

// The art must hold each printable code once, in ascending order, so that a glyph is found
// by its code alone; a gap, a repeat or a malformed row stops the build.
consteval GlyphTable parse_font() {
  if (std::size(font_art) != glyph_count) throw "the font must draw each code 20h ... 7Eh once";
  GlyphTable table;
  for (int index = 0; index < glyph_count; ++index) {
    const GlyphArt& art = font_art[index];
    if (static_cast<unsigned char>(art.code) != first_glyph_code + index) {
      throw "the glyphs must be drawn in ascending order of their codes";
    }
    for (int row = 0; row < glyph_size; ++row) {
      table.rows[index][row] = parse_glyph_row(art.rows[row]);
    }
  }
  return table;
}

constexpr GlyphTable font = parse_font();

// What a code without a glyph draws: nothing.
constexpr std::uint8_t empty_glyph[glyph_size] = {};

}  // namespace

const std::uint8_t (&glyph_rows(std::uint8_t code))[glyph_size] {
  if (code < first_glyph_code || code > last_glyph_code) return empty_glyph;
  return font.rows[code - first_glyph_code];
}

}  // namespace quorlane
