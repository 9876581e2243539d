// Text recognition over a screenshot's pixels.
#include "support/frame_text.h"

#include <algorithm>
#include <array>

#include "support/text_recognition.h"

namespace quorlane::testing {

// Copies the pixels into a frame of fixed size, cutting extra ones and leaving missing ones 0,
// then recognises one cell per column. Row 1 becomes row 0 for the recogniser. Characters found
// with colour 0 are accepted whatever `colour` asks for.
std::string frame_text_row(const std::vector<std::uint8_t>& pixels, int row, int columns,
                           std::uint8_t colour) {
  static const GlyphIndex glyphs = font_glyph_index();
  std::array<std::uint8_t, video_size> frame{};
  std::copy_n(pixels.begin(), std::min(pixels.size(), frame.size()), frame.begin());
  std::string text;
  for (int column = 0; column < columns; ++column) {
    const auto found = recognise_character(frame, column, row - 1, glyphs);
    const bool wanted = found && (found->colour == colour || found->colour == 0);
    text.push_back(wanted ? found->code : '?');
  }
  return text;
}

}  // namespace quorlane::testing
