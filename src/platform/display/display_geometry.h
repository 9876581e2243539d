// Where the frame stands on the host's displays: the window's letterboxed rectangle, the
// terminal's cell grid and the image in a terminal's pixels, as pure functions of the sizes
// involved; and the frame scaled for that image.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/screen/text_grid.h"
#include "machine/screen/video_memory.h"

namespace quorlane {

// An exact ratio of two positive whole numbers.
struct Fraction {
  std::int64_t numerator = 1;
  std::int64_t denominator = 1;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline constexpr PixelSize frame_size{video_width, video_height};

// The height of one frame pixel over its width: a 4:3 monitor shows the
// 320 x 200 frame with each pixel 1.2 times as tall as wide.
inline constexpr Fraction frame_pixel_aspect{6, 5};

// A terminal in cells shows the frame at the same 4:3 shape, each pixel one half-cell wide and
// 1.2 half-cells tall on square half-cells, so that 320 columns and 120 rows show every pixel;
// the shape of its cells is allowed for.
inline constexpr Fraction terminal_frame_pixel_aspect = frame_pixel_aspect;

// The size of a window that shows the frame at its aspect on square host pixels, enlarged by
// a whole factor: 320 x 240 times `scale_factor` for the frame above.
PixelSize scaled_window_size(PixelSize frame, Fraction pixel_aspect, int scale_factor);

// The largest scale factor, from `scale_factor` down to 1, whose window (scaled_window_size)
// fits in `usable`; 1 where none does.
int fitting_scale_factor(PixelSize frame, Fraction pixel_aspect, int scale_factor,
                         PixelSize usable);

// The largest rectangle that shows `frame` at `pixel_aspect` inside `output`, whose own
// pixels have `output_pixel_aspect` (height over width), centred: bars left and right or
// above and below take the rest. Each side is rounded to the nearest whole output pixel.
PixelRect letterbox(PixelSize output, PixelSize frame, Fraction pixel_aspect,
                    Fraction output_pixel_aspect = {});

// Which source pixel the output pixel `index` of a run of `output_length` shows when a run
// of `source_length` pixels is scaled onto it: the one under the output pixel's centre.
int sample_source_index(int index, int output_length, int source_length);

// --- The terminal ----------------------------------------------------------------------
//
// A terminal shows the frame in character cells, each of them two "half-cell" pixels, one
// above the other. Text rows 1 ... 5 of the screen's character grid can also stand as
// plain text under the picture.

inline constexpr int echoed_text_rows = 5;  // the rows that hold the banner and the result
inline constexpr int min_picture_columns = 40;
inline constexpr int min_picture_rows = 12;

// The most cells the terminal display draws on, four times what shows every pixel each way. A
// terminal can report any size up to 65535 x 65535; a larger one is drawn in its top left
// corner of this size, which keeps the display's cell grids within a few megabytes.
inline constexpr int max_terminal_columns = 4 * 320;
inline constexpr int max_terminal_rows = 4 * 100;

struct TerminalLayout {
  // The picture in half-cells: columns x ... x + width - 1 and half-cell rows y ... y +
  // height - 1, y and height even, so that it covers whole cells. Empty when the terminal
  // is too small for a picture.
  PixelRect picture{};
  // The plain text rows: `text_row_count` terminal rows from `text_row`, each
  // `text_column_count` characters from `text_column` (0-based; none when the count is 0).
  int text_row = 0;
  int text_column = 0;
  int text_row_count = 0;
  int text_column_count = 0;
  friend bool operator==(const TerminalLayout&, const TerminalLayout&) = default;
};

// Lays out a terminal of `columns` x `rows` cells, whose half-cells have
// `half_cell_aspect` (height over width): the frame at terminal_frame_pixel_aspect, as
// large as fits and centred. Where that shows every pixel of the frame, the picture is all; where
// it does not, the picture leaves room for the text rows, which stand right under it; under
// min_picture_columns or min_picture_rows there is no picture, only the text rows.
TerminalLayout layout_terminal(int columns, int rows, Fraction half_cell_aspect);

// The half-cell aspect of a terminal that reports its size in pixels too (0 where unknown):
// square half-cells, as in most fonts, when it does not.
Fraction half_cell_aspect(int columns, int rows, int width_pixels, int height_pixels);

// --- Pixels in the terminal ------------------------------------------------------------
//
// A terminal that shows images (sixel, the kitty graphics protocol) shows the frame in its
// own pixels, which are square, placed at the corner of a character cell.

// A cell's size when the terminal tells nothing of its pixels.
inline constexpr PixelSize assumed_cell_size{8, 16};
// The largest picture the display sends, whatever the terminal's size: eight times the
// frame's 320 x 240 at its shape, which keeps the memory and the link's load bounded.
inline constexpr PixelSize max_pixel_picture{2560, 1920};

// The size of one character cell in pixels, from the size of the terminal's text area as it
// reports it (TIOCGWINSZ): whole pixels, any border left over. Zero where it reports none.
PixelSize terminal_cell_size(int columns, int rows, int width_pixels, int height_pixels);

struct PixelPictureLayout {
  // The picture's size in the terminal's pixels; zero when no picture fits.
  PixelSize picture{};
  // The cell whose top-left corner the picture's top-left corner stands on (0-based).
  int column = 0;
  int row = 0;
  friend bool operator==(const PixelPictureLayout&, const PixelPictureLayout&) = default;
};

// The frame at frame_pixel_aspect, as large as fits in `columns` x `rows` cells of `cell`
// pixels and in `limit`, centred as nearly as a start on a cell's corner allows. No picture
// where it would be narrower than the frame: then some frame pixels would not be shown.
PixelPictureLayout layout_pixel_picture(int columns, int rows, PixelSize cell,
                                        PixelSize limit = max_pixel_picture);

// The frame's colour indices `pixels` scaled to `size` by whole pixels: each pixel of
// `scaled` (row by row) is the frame pixel under its centre, so that an image of them is
// exact in every pixel it shows.
void scale_frame_pixels(const std::array<std::uint8_t, video_size>& pixels, PixelSize size,
                        std::vector<std::uint8_t>& scaled);

}  // namespace quorlane
