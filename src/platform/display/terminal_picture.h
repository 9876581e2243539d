// The frame as one image in the terminal's own pixels, in the sixel or the kitty form: scaled
// to the pixel layout by whole source pixels, so that each pixel shown is one of the frame's,
// and placed at a cell's corner.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/display_screen.h"
#include "platform/display/display_geometry.h"
#include "platform/display/frame.h"
#include "platform/display/picture_encoder.h"
#include "platform/display/terminal_graphics.h"

namespace quorlane {

class TerminalPicture {
 public:
  // `form` is one of the picture forms (picture_forms.h): std::invalid_argument otherwise, and
  // std::bad_alloc where its encoder cannot be made.
  explicit TerminalPicture(TerminalGraphics form);

  TerminalGraphics form() const { return form_; }

  // Lays the picture out on `columns` x `rows` cells of `cell` pixels, no larger than `limit`.
  // The terminal display gives it every row but the last, which it keeps for the status: a
  // terminal that scrolls its screen when a sixel image reaches the bottom then never does.
  // False where no picture fits.
  bool lay_out(int columns, int rows, PixelSize cell, PixelSize limit);
  const PixelPictureLayout& layout() const { return layout_; }

  // Appends to `out` what shows `frame` as laid out: the cursor moved to the picture's corner
  // by the terminal's `sequences`, then the image. False, with `out` as it was, when the image
  // could not be encoded.
  bool encode(const Frame& frame, std::string& out,
              const TerminalSequences& sequences = display_sequences());

  // What takes the picture away before the screen is cleared for a new layout, and at the
  // end (the farewell, which may follow a frame cut short), as its form does it.
  std::string removal() const { return encoder_->removal(); }
  std::string farewell() const { return encoder_->farewell(); }

 private:
  TerminalGraphics form_;
  PixelPictureLayout layout_;
  std::vector<std::uint8_t> scaled_;
  std::unique_ptr<PictureEncoder> encoder_;
};

}  // namespace quorlane
