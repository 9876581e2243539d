// Sixel images of paletted pixels, encoded by libsixel with the frame's own colours as the
// palette, so that every pixel keeps its colour index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/colour.h"
#include "platform/display/display_geometry.h"

struct sixel_output;
struct sixel_dither;

namespace quorlane {

class SixelEncoder {
 public:
  SixelEncoder();
  ~SixelEncoder();
  SixelEncoder(const SixelEncoder&) = delete;
  SixelEncoder& operator=(const SixelEncoder&) = delete;

  // Appends to `out` one sixel image (a device control string) of `size` pixels whose colour
  // indices `indices` holds row by row, with the 256 colours of `palette` as its colour
  // registers 0 ... 255. False, with `out` as it was, when libsixel could not.
  bool encode(const std::vector<std::uint8_t>& indices, PixelSize size, const HostPalette& palette,
              std::string& out);

 private:
  static int append_output(char* data, int size, void* encoder);

  sixel_output* output_ = nullptr;
  sixel_dither* dither_ = nullptr;
  std::string* target_ = nullptr;
  std::vector<std::uint8_t> pixels_;  // libsixel takes them as writable
};

}  // namespace quorlane
