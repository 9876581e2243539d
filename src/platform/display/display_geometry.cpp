// Letterboxing and the terminal's layout, in whole numbers only: the same sizes give the
// same rectangle on every host.
#include "platform/display/display_geometry.h"

#include <algorithm>
#include <numeric>

namespace quorlane {
namespace {

// a * b / c rounded to the nearest whole number (halves upwards), for positive values.
std::int64_t scale_rounded(std::int64_t a, std::int64_t b, std::int64_t c) {
  return (2 * a * b + c) / (2 * c);
}

// The letterboxed picture in half-cells of a terminal area, shrunk by at most one half-cell
// row so that it starts and ends on cell boundaries.
PixelRect fit_in_cells(int columns, int rows, Fraction half_cell_aspect) {
  const int half_rows = 2 * rows;
  PixelRect picture =
      letterbox({columns, half_rows}, frame_size, terminal_frame_pixel_aspect, half_cell_aspect);
  picture.height -= picture.height % 2;
  picture.y = (half_rows - picture.height) / 2;
  picture.y -= picture.y % 2;
  return picture;
}

}  // namespace

PixelSize scaled_window_size(PixelSize frame, Fraction pixel_aspect, int scale_factor) {
  const std::int64_t height = scale_rounded(std::int64_t{frame.height} * scale_factor,
                                            pixel_aspect.numerator, pixel_aspect.denominator);
  return {frame.width * scale_factor, static_cast<int>(height)};
}

int fitting_scale_factor(PixelSize frame, Fraction pixel_aspect, int scale_factor,
                         PixelSize usable) {
  for (int factor = scale_factor; factor > 1; --factor) {
    const PixelSize size = scaled_window_size(frame, pixel_aspect, factor);
    if (size.width <= usable.width && size.height <= usable.height) return factor;
  }
  return 1;
}

PixelRect letterbox(PixelSize output, PixelSize frame, Fraction pixel_aspect,
                    Fraction output_pixel_aspect) {
  if (output.width <= 0 || output.height <= 0) return {};
  // A picture of w x h output pixels has the frame's shape when w / h = across / down.
  const std::int64_t across =
      std::int64_t{frame.width} * pixel_aspect.denominator * output_pixel_aspect.numerator;
  const std::int64_t down =
      std::int64_t{frame.height} * pixel_aspect.numerator * output_pixel_aspect.denominator;
  std::int64_t width = output.width;
  std::int64_t height = output.height;
  if (width * down <= height * across) {
    height = std::clamp<std::int64_t>(scale_rounded(width, down, across), 1, output.height);
  } else {
    width = std::clamp<std::int64_t>(scale_rounded(height, across, down), 1, output.width);
  }
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  return {(output.width - w) / 2, (output.height - h) / 2, w, h};
}

int sample_source_index(int index, int output_length, int source_length) {
  return static_cast<int>((std::int64_t{2} * index + 1) * source_length /
                          (std::int64_t{2} * output_length));
}

TerminalLayout layout_terminal(int columns, int rows, Fraction half_cell_aspect) {
  TerminalLayout layout;
  if (columns < min_picture_columns || rows < min_picture_rows) {
    layout.text_row_count = std::clamp(rows, 0, echoed_text_rows);
    layout.text_column_count = std::clamp(columns, 0, text_grid_columns);
    return layout;
  }
  const PixelRect whole = fit_in_cells(columns, rows, half_cell_aspect);
  if (whole.width >= frame_size.width && whole.height >= frame_size.height) {
    layout.picture = whole;
    return layout;
  }
  // The picture and the text rows under it stand together, centred.
  layout.picture = fit_in_cells(columns, rows - echoed_text_rows, half_cell_aspect);
  const int picture_rows = layout.picture.height / 2;
  const int top_row = (rows - picture_rows - echoed_text_rows) / 2;
  layout.picture.y = 2 * top_row;
  layout.text_row = top_row + picture_rows;
  layout.text_column = std::min(layout.picture.x, columns - text_grid_columns);
  layout.text_row_count = echoed_text_rows;
  layout.text_column_count = text_grid_columns;
  return layout;
}

Fraction half_cell_aspect(int columns, int rows, int width_pixels, int height_pixels) {
  if (columns <= 0 || rows <= 0 || width_pixels <= 0 || height_pixels <= 0) return {};
  // A cell is width_pixels / columns wide and height_pixels / rows tall; a half-cell is half
  // as tall.
  const std::int64_t numerator = std::int64_t{height_pixels} * columns;
  const std::int64_t denominator = std::int64_t{2} * width_pixels * rows;
  const std::int64_t divisor = std::gcd(numerator, denominator);
  return {numerator / divisor, denominator / divisor};
}

PixelSize terminal_cell_size(int columns, int rows, int width_pixels, int height_pixels) {
  if (columns <= 0 || rows <= 0 || width_pixels < columns || height_pixels < rows) return {};
  return {width_pixels / columns, height_pixels / rows};
}

PixelPictureLayout layout_pixel_picture(int columns, int rows, PixelSize cell, PixelSize limit) {
  if (columns <= 0 || rows <= 0 || cell.width <= 0 || cell.height <= 0) return {};
  const PixelSize area{columns * cell.width, rows * cell.height};
  const PixelSize room{std::min(area.width, limit.width), std::min(area.height, limit.height)};
  PixelRect fitted = letterbox(room, frame_size, frame_pixel_aspect);
  if (fitted.width < frame_size.width) return {};
  // Centred in the whole area, of which the limit may leave some unused.
  fitted.x = (area.width - fitted.width) / 2;
  fitted.y = (area.height - fitted.height) / 2;
  // The nearest cell corner to the centred position; it never pushes the picture past the
  // area's far edge, since a shift of half a cell or more only happens where the margin
  // holds a whole cell.
  const auto nearest_cell = [](int offset, int size) { return (2 * offset + size) / (2 * size); };
  return {.picture = {fitted.width, fitted.height},
          .column = nearest_cell(fitted.x, cell.width),
          .row = nearest_cell(fitted.y, cell.height)};
}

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

}  // namespace quorlane
