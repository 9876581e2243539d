// Snapshot of video memory and colour registers into the requested PNG.
#include "platform/screenshot.h"

#include <array>
#include <cstdio>

#include "platform/options.h"
#include "platform/png_file.h"
#include "platform/video.h"

namespace quorlane {

// Copies video memory and the colour registers and hands both to the PNG writer, at most once per
// process. A write that returns false or throws ends as a line on standard error, so nothing
// escapes this noexcept function.
void take_screenshot_if_requested() noexcept {
  static bool taken = false;
  if (taken || host_options.screenshot_path.empty()) return;
  // Set before the attempt, so a failed write is not tried again.
  taken = true;
  static std::array<std::uint8_t, video_size> pixels;
  static std::array<std::uint8_t, dac_table_size> dac;
  snapshot_video_memory(pixels);
  snapshot_dac_registers(dac);
  try {
    if (!write_indexed_png(host_options.screenshot_path, pixels, dac)) {
      std::fprintf(stderr, "quorlane: could not write screenshot '%s'\n",
                   host_options.screenshot_path.c_str());
    }
  } catch (...) {
    std::fprintf(stderr, "quorlane: could not write screenshot '%s'\n",
                 host_options.screenshot_path.c_str());
  }
}

}  // namespace quorlane
