// Character recognition by exact ink patterns.
#include "support/text_recognition.h"

#include <algorithm>

#include "machine/text/font.h"

namespace quorlane {

// Each turn moves the earlier rows up by one byte, so after eight turns row 0 is at the top: seven
// empty rows and then 0x01 give 1.
InkPattern ink_pattern(const std::uint8_t (&rows)[text_cell_size]) {
  InkPattern ink = 0;
  for (const std::uint8_t row : rows) {
    ink = ink << 8 | row;
  }
  return ink;
}

GlyphIndex::GlyphIndex(std::vector<std::pair<InkPattern, char>> glyphs)
    : glyphs_(std::move(glyphs)) {
  // By ink, and for one ink by code: the lower code comes first.
  std::sort(glyphs_.begin(), glyphs_.end());
}

// The comparison looks at the ink alone, so lower_bound stops at the first of several equal inks,
// which the constructor's sort made the one with the lowest code.
std::optional<char> GlyphIndex::find(InkPattern ink) const {
  const auto found =
      std::lower_bound(glyphs_.begin(), glyphs_.end(), ink,
                       [](const auto& glyph, InkPattern key) { return glyph.first < key; });
  if (found == glyphs_.end() || found->first != ink) return std::nullopt;
  return found->second;
}

std::optional<RecognisedCharacter> recognise_character(
    const std::array<std::uint8_t, video_size>& frame, int column, int row,
    const GlyphIndex& glyphs) {
  std::uint8_t colour = 0;
  InkPattern ink = 0;
  // The offset of the cell's top left pixel: with rows of 320 pixels, column 2 of row 1 starts at
  // 1 * 8 * 320 + 2 * 8 = 2576.
  const std::size_t corner = static_cast<std::size_t>(row) * text_cell_size * video_width +
                             static_cast<std::size_t>(column) * text_cell_size;
  for (int y = 0; y < text_cell_size; ++y) {
    for (int x = 0; x < text_cell_size; ++x) {
      const std::uint8_t pixel =
          frame[corner + static_cast<std::size_t>(y) * video_width + static_cast<std::size_t>(x)];
      // Shifted before the test for colour 0, so that empty pixels keep their place too and the
      // bits line up with those of ink_pattern.
      ink <<= 1;
      if (pixel == 0) continue;
      if (colour != 0 && pixel != colour) return std::nullopt;
      colour = pixel;
      ink |= 1;
    }
  }
  // Settled without a lookup, so a blank cell is recognised whatever the index holds.
  if (ink == 0) return RecognisedCharacter{' ', 0};
  const std::optional<char> code = glyphs.find(ink);
  if (!code) return std::nullopt;
  return RecognisedCharacter{*code, colour};
}

GlyphIndex font_glyph_index() {
  std::vector<std::pair<InkPattern, char>> glyphs;
  for (unsigned code = first_glyph_code; code <= last_glyph_code; ++code) {
    glyphs.emplace_back(ink_pattern(glyph_rows(static_cast<std::uint8_t>(code))),
                        static_cast<char>(code));
  }
  return GlyphIndex(std::move(glyphs));
}

}  // namespace quorlane
