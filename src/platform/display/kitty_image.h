// Images in the kitty graphics protocol: the pixels in 24-bit colour, compressed with zlib,
// in base64 (Nettle's), sent in chunks of escape sequences as one image that each new frame
// replaces in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/picture_encoder.h"

namespace quorlane {

// The one image and its one placement that the display keeps in the terminal. The id is an
// unlikely one, so as not to replace an image that another program left behind.
inline constexpr std::uint32_t kitty_image_id = 7434860;
inline constexpr std::uint32_t kitty_placement_id = 1;
// The longest payload of one escape sequence that the protocol allows.
inline constexpr std::size_t kitty_chunk_size = 4096;

class KittyEncoder final : public PictureEncoder {
 public:
  // The image is shown at the cursor without moving it, replacing the image shown before. No
  // answers come back, OK or error. False when the pixels could not be compressed.
  bool encode(const std::vector<std::uint8_t>& indices, PixelSize size, const HostPalette& palette,
              std::string& out) override;
  // The image deleted (kitty_image_removal, kitty_image_farewell).
  std::string removal() const override;
  std::string farewell() const override;

 private:
  std::vector<std::uint8_t> rgb_;
  std::vector<std::uint8_t> compressed_;
  std::string base64_;
};

// What deletes the image and frees its data in the terminal, between two frames.
std::string kitty_image_removal();
// The same at the end, which may come in the middle of a frame: it first ends the escape
// sequence and the transfer that were cut short, which otherwise would swallow the deletion.
std::string kitty_image_farewell();

}  // namespace quorlane
