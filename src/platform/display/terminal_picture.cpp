// Scaling the frame for the terminal's pixels, and the picture's output.
#include "platform/display/terminal_picture.h"

#include <algorithm>

#include "platform/display/colour.h"

namespace quorlane {

void scale_frame_pixels(const std::array<std::uint8_t, video_size>& pixels, PixelSize size,
                        std::vector<std::uint8_t>& scaled) {
  scaled.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  std::vector<std::size_t> columns(static_cast<std::size_t>(size.width));
  for (int x = 0; x < size.width; ++x) {
    columns[static_cast<std::size_t>(x)] =
        static_cast<std::size_t>(sample_source_index(x, size.width, video_width));
  }
  std::uint8_t* out = scaled.data();
  int previous_source_row = -1;
  for (int y = 0; y < size.height; ++y) {
    const int source_row = sample_source_index(y, size.height, video_height);
    if (source_row == previous_source_row) {
      // The same frame row again: a copy of the row before.
      std::copy(out - size.width, out, out);
    } else {
      const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(source_row) * video_width;
      for (std::size_t x = 0; x < columns.size(); ++x)
        out[x] = row[columns[x]];
    }
    previous_source_row = source_row;
    out += size.width;
  }
}

TerminalPicture::TerminalPicture(TerminalGraphics form) : form_(form) {
  if (form_ == TerminalGraphics::sixel) sixel_ = std::make_unique<SixelEncoder>();
}

bool TerminalPicture::lay_out(int columns, int rows, PixelSize cell, PixelSize limit) {
  const int usable_rows = form_ == TerminalGraphics::sixel ? rows - 1 : rows;
  layout_ = layout_pixel_picture(columns, usable_rows, cell, limit);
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
