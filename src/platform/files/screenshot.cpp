// Snapshot of video memory and colour registers into the requested PNG.
#include "platform/files/screenshot.h"

#include <array>
#include <cstdio>

#include "machine/screen/video_memory.h"
#include "platform/files/png_file.h"

namespace quorlane {

void take_screenshot(const std::string& path) noexcept {
  static std::array<std::uint8_t, video_size> pixels;
  static std::array<std::uint8_t, dac_table_size> dac;
  snapshot_video_memory(pixels);
  snapshot_dac_registers(dac);
  bool written = false;
  try {
    written = write_indexed_png(path, pixels, dac);
  } catch (...) {
    written = false;
  }
  if (!written) std::fprintf(stderr, "quorlane: could not write screenshot '%s'\n", path.c_str());
}

}  // namespace quorlane
