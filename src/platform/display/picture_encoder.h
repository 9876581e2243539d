// What each form of picture in the terminal's own pixels does (kitty_image.h, sixel_image.h):
// encodes an image of colour indices, and takes it away again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/colour.h"
#include "platform/display/display_geometry.h"

namespace quorlane {

class PictureEncoder {
 public:
  PictureEncoder() = default;
  PictureEncoder(const PictureEncoder&) = delete;
  PictureEncoder& operator=(const PictureEncoder&) = delete;
  virtual ~PictureEncoder() = default;

  // Appends to `out` the image of `size` pixels whose colour indices `indices` holds row by
  // row, in `palette`'s colours, shown at the cursor. False, with `out` as it was, when it
  // could not be encoded.
  virtual bool encode(const std::vector<std::uint8_t>& indices, PixelSize size,
                      const HostPalette& palette, std::string& out) = 0;

  // What takes the image away before the screen is cleared for a new layout, and the same at
  // the end, which may come in the middle of an image. Nothing for an image that is only
  // pixels on the screen, which a clear or the normal screen's return takes away.
  virtual std::string removal() const { return {}; }
  virtual std::string farewell() const { return {}; }
};

}  // namespace quorlane
