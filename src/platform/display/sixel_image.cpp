// The frame as a sixel image, through libsixel.
#include "platform/display/sixel_image.h"

#include <sixel/sixel.h>

#include <array>
#include <new>

namespace quorlane {

SixelEncoder::SixelEncoder() {
  if (SIXEL_FAILED(sixel_output_new(&output_, append_output, this, nullptr)) ||
      SIXEL_FAILED(sixel_dither_new(&dither_, 256, nullptr))) {
    if (output_ != nullptr) sixel_output_unref(output_);
    throw std::bad_alloc();
  }
  // Seven-bit controls, which every terminal reads; colours as red, green and blue.
  sixel_output_set_8bit_availability(output_, 0);
  sixel_output_set_palette_type(output_, SIXEL_PALETTETYPE_RGB);
  sixel_output_set_encode_policy(output_, SIXEL_ENCODEPOLICY_FAST);
  // The pixels are the indices themselves, and all 256 registers are defined as given, none
  // merged or dropped.
  sixel_dither_set_pixelformat(dither_, SIXEL_PIXELFORMAT_PAL8);
  sixel_dither_set_optimize_palette(dither_, 1);
}

SixelEncoder::~SixelEncoder() {
  sixel_dither_unref(dither_);
  sixel_output_unref(output_);
}

int SixelEncoder::append_output(char* data, int size, void* encoder) {
  try {
    static_cast<SixelEncoder*>(encoder)->target_->append(data, static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

bool SixelEncoder::encode(const std::vector<std::uint8_t>& indices, PixelSize size,
                          const HostPalette& palette, std::string& out) {
  std::array<unsigned char, 3 * 256> registers{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    registers[3 * i] = palette[i].red;
    registers[3 * i + 1] = palette[i].green;
    registers[3 * i + 2] = palette[i].blue;
  }
  sixel_dither_set_palette(dither_, registers.data());
  pixels_ = indices;
  const std::size_t kept = out.size();
  target_ = &out;
  const SIXELSTATUS status =
      sixel_encode(pixels_.data(), size.width, size.height, 8, dither_, output_);
  target_ = nullptr;
  if (SIXEL_FAILED(status)) {
    out.resize(kept);
    return false;
  }
  return true;
}

}  // namespace quorlane
