// The picture's output: the frame scaled, encoded, placed.
#include "platform/display/terminal_picture.h"

#include <stdexcept>

#include "platform/display/colour.h"
#include "platform/display/picture_forms.h"

namespace quorlane {
namespace {

// Turns a frame into terminal output that shows it as one image. lay_out() stores the picture's
// size and place, and encode() scales each frame to that layout and passes it to the form's
// encoder. After a lay_out() that found no fit, encode() refuses.
std::unique_ptr<PictureEncoder> encoder_of(TerminalGraphics form) {
  const PictureForm* const row = find_picture_form(form);
  if (row == nullptr) throw std::invalid_argument("not a picture form");
  return row->encoder();
}

}  // namespace

TerminalPicture::TerminalPicture(TerminalGraphics form) : form_(form), encoder_(encoder_of(form)) {}

bool TerminalPicture::lay_out(int columns, int rows, PixelSize cell, PixelSize limit) {
  layout_ = layout_pixel_picture(columns, rows, cell, limit);
  return layout_.picture.width > 0;
}

bool TerminalPicture::encode(const Frame& frame, std::string& out,
                             const TerminalSequences& sequences) {
  if (layout_.picture.width == 0) return false;
  // The cursor move goes in before the encoder runs, so a failure must cut back to this length,
  // dropping the move as well.
  const std::size_t kept = out.size();
  append_with_parameters(out, sequences.move_cursor, layout_.row, layout_.column);
  scale_frame_pixels(frame.pixels, layout_.picture, scaled_);
  const HostPalette palette = widen_palette(frame.dac);
  const bool encoded = encoder_->encode(scaled_, layout_.picture, palette, out);
  if (!encoded) out.resize(kept);
  return encoded;
}

}  // namespace quorlane
