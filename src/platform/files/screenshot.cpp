// Snapshot of video memory and colour registers into the requested PNG.
#include "platform/files/screenshot.h"

#include <array>
#include <string>

#include "machine/screen/video_memory.h"
#include "platform/files/png_file.h"

namespace quorlane {

// Copies the frame and its colours out of the machine, encodes the copy as a PNG in memory and
// writes that to the file. Each failure ends in a single note_output_failure call.
void take_screenshot(OutputFile& file) noexcept {
  // Static storage keeps the frame off the stack, but calls share it and must not overlap.
  static std::array<std::uint8_t, video_size> pixels;
  static std::array<std::uint8_t, dac_table_size> dac;
  snapshot_video_memory(pixels);
  snapshot_dac_registers(dac);
  std::string reason;
  try {
    std::string png;
    if (!encode_indexed_png(pixels, dac, png)) {
      reason = "the picture cannot be encoded";
    } else if (file.write(png, reason)) {
      return;
    }
  } catch (...) {
    reason = "out of memory";
  }
  note_output_failure("screenshot", file.path(), reason);
}

}  // namespace quorlane
