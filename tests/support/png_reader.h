// Reading back the indexed PNG files that the program writes.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorlane::testing {

struct IndexedImage {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;  // the colour indices, row by row
};

// The image at `path`; an empty one (width 0) if it cannot be read.
IndexedImage read_png(const std::string& path);

}  // namespace quorlane::testing
