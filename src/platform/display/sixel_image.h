// Sixel images of paletted pixels, encoded by libsixel with the frame's own colours as the
// palette, so that every pixel keeps its colour index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/picture_encoder.h"

struct sixel_output;
struct sixel_dither;

namespace quorlane {

// A sixel image is only pixels on the screen: nothing takes it away but a clear.
class SixelEncoder final : public PictureEncoder {
 public:
  // Throws std::bad_alloc when libsixel cannot make its encoder.
  SixelEncoder();
  ~SixelEncoder() override;

  // One sixel image (a device control string), with the 256 colours of `palette` as its
  // colour registers 0 ... 255. False when libsixel could not encode it.
  bool encode(const std::vector<std::uint8_t>& indices, PixelSize size, const HostPalette& palette,
              std::string& out) override;

 private:
  static int append_output(char* data, int size, void* encoder);

  sixel_output* output_ = nullptr;
  sixel_dither* dither_ = nullptr;
  std::string* target_ = nullptr;
  std::vector<std::uint8_t> pixels_;  // libsixel takes them as writable
};

}  // namespace quorlane
