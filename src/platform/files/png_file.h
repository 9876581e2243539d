// Writing an 8-bit indexed PNG whole or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/screen/video_memory.h"

namespace quorlane {

// Writes the 320 x 200 frame with its 256 colours (6-bit components, widened for the file)
// to `path`: first into a temporary file beside it, then renamed over it, so that the path
// holds either the whole picture or what it held before. False if anything failed.
bool write_indexed_png(const std::string& path, const std::array<std::uint8_t, video_size>& pixels,
                       const std::array<std::uint8_t, dac_table_size>& dac);

}  // namespace quorlane
