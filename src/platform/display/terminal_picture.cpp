// The picture's output: the frame scaled, encoded, placed.
#include "platform/display/terminal_picture.h"

#include "platform/display/colour.h"

namespace quorlane {

TerminalPicture::TerminalPicture(TerminalGraphics form) : form_(form) {
  if (form_ == TerminalGraphics::sixel) sixel_ = std::make_unique<SixelEncoder>();
}

bool TerminalPicture::lay_out(int columns, int rows, PixelSize cell, PixelSize limit) {
  layout_ = layout_pixel_picture(columns, rows, cell, limit);
  return layout_.picture.width > 0;
}

bool TerminalPicture::encode(const Frame& frame, std::string& out,
                             const TerminalSequences& sequences) {
  if (layout_.picture.width == 0) return false;
  const std::size_t kept = out.size();
  append_with_parameters(out, sequences.move_cursor, layout_.row, layout_.column);
  scale_frame_pixels(frame.pixels, layout_.picture, scaled_);
  const HostPalette palette = widen_palette(frame.dac);
  const bool encoded = form_ == TerminalGraphics::sixel
                           ? sixel_->encode(scaled_, layout_.picture, palette, out)
                           : kitty_.encode(scaled_, layout_.picture, palette, out);
  if (!encoded) out.resize(kept);
  return encoded;
}

std::string TerminalPicture::removal() const {
  return form_ == TerminalGraphics::kitty ? kitty_image_removal() : std::string();
}

std::string TerminalPicture::farewell() const {
  return form_ == TerminalGraphics::kitty ? kitty_image_farewell() : std::string();
}

}  // namespace quorlane
