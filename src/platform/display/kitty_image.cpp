// The frame in the kitty graphics protocol, compressed by zlib and encoded by Nettle.
#include "platform/display/kitty_image.h"

#include <nettle/base64.h>
#include <zlib.h>

#include <algorithm>

namespace quorlane {

bool KittyEncoder::encode(const std::vector<std::uint8_t>& indices, PixelSize size,
                          const HostPalette& palette, std::string& out) {
  rgb_.resize(3 * indices.size());
  std::uint8_t* rgb = rgb_.data();
  for (const std::uint8_t index : indices) {
    const Rgb colour = palette[index];
    *rgb++ = colour.red;
    *rgb++ = colour.green;
    *rgb++ = colour.blue;
  }
  // The fastest level: a scaled frame repeats each pixel and each row, which it finds all
  // the same, and the display thread has a frame to send every few dozen milliseconds.
  uLongf compressed_size = compressBound(static_cast<uLong>(rgb_.size()));
  compressed_.resize(compressed_size);
  if (compress2(compressed_.data(), &compressed_size, rgb_.data(), static_cast<uLong>(rgb_.size()),
                Z_BEST_SPEED) != Z_OK) {
    return false;
  }
  base64_.resize(BASE64_ENCODE_RAW_LENGTH(compressed_size));
  base64_encode_raw(base64_.data(), compressed_size, compressed_.data());

  // The first chunk carries the image's description, the others only whether more follow.
  const std::string first = "a=T,f=24,o=z,s=" + std::to_string(size.width) +
                            ",v=" + std::to_string(size.height) +
                            ",i=" + std::to_string(kitty_image_id) +
                            ",p=" + std::to_string(kitty_placement_id) + ",q=2,C=1,";
  for (std::size_t at = 0; at < base64_.size() || at == 0; at += kitty_chunk_size) {
    const std::size_t count = std::min(kitty_chunk_size, base64_.size() - at);
    out += "\x1b_G";
    if (at == 0) out += first;
    out += at + count < base64_.size() ? "m=1;" : "m=0;";
    out.append(base64_, at, count);
    out += "\x1b\\";
  }
  return true;
}

std::string KittyEncoder::removal() const {
  return kitty_image_removal();
}

std::string KittyEncoder::farewell() const {
  return kitty_image_farewell();
}

std::string kitty_image_removal() {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(kitty_image_id) + ",q=2\x1b\\";
}

std::string kitty_image_farewell() {
  // The CAN that the farewell follows has ended a string cut short (a string terminator here
  // would be a sequence of its own to a terminal with no string open). Then an empty last
  // chunk (where no transfer was open, an empty image that fails unanswered), then the
  // deletion.
  return "\x1b_Gm=0,q=2;\x1b\\" + kitty_image_removal();
}

}  // namespace quorlane
