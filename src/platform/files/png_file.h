// The frame as an 8-bit indexed PNG.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/screen/video_memory.h"

namespace quorlane {

// The bytes of a PNG file of the 320 x 200 frame with its 256 colours (6-bit components,
// widened for the file). False, with nothing said anywhere, if libpng or the memory fails.
bool encode_indexed_png(const std::array<std::uint8_t, video_size>& pixels,
                        const std::array<std::uint8_t, dac_table_size>& dac, std::string& png);

}  // namespace quorlane
