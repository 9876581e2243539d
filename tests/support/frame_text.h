// Reading text rows back from a frame written by --screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlane::testing {

// The characters of text row `row` (1-based), columns 1 ... `columns`, of a 320 x 200 frame,
// each recognised by its glyph; '?' for a cell that shows no character, and `colour` is the
// ink colour wanted (other colours count as no character).
std::string frame_text_row(const std::vector<std::uint8_t>& pixels, int row, int columns,
                           std::uint8_t colour);

}  // namespace quorlane::testing
