// Letterboxing the frame at its 4:3 aspect: in a window, in the cells of a terminal, and in
// the pixels of a terminal that shows images.
#include "platform/display/display_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace quorlane {
namespace {

TEST(DisplayGeometryTest, WindowIsThreeHundredTwentyByTwoHundredFortyPerScaleStep) {
  for (int scale = 1; scale <= 8; ++scale) {
    EXPECT_EQ(scaled_window_size(frame_size, frame_pixel_aspect, scale),
              (PixelSize{320 * scale, 240 * scale}))
        << scale;
  }
}

TEST(DisplayGeometryTest, LetterboxKeepsTheAspectAndCentres) {
  struct Case {
    const char* name;
    PixelSize output;
    Fraction output_pixel_aspect;
    PixelRect expected;
  };
  const Case cases[] = {
      {"exact 3x", {960, 720}, {1, 1}, {0, 0, 960, 720}},
      {"wide: bars left and right", {1000, 600}, {1, 1}, {100, 0, 800, 600}},
      {"tall: bars above and below", {640, 1000}, {1, 1}, {0, 260, 640, 480}},
      // 700 * 4 / 3 = 933.3: rounded to the nearest pixel, the odd pixel to the right.
      {"rounded width", {1001, 700}, {1, 1}, {34, 0, 933, 700}},
      // 500 * 3 / 4 = 375 exactly; 501 * 3 / 4 = 375.75 rounds up.
      {"rounded height", {501, 900}, {1, 1}, {0, 262, 501, 376}},
      {"one pixel", {1, 1}, {1, 1}, {0, 0, 1, 1}},
      // Square half-cells of a terminal of 200 x 110 half-cells: 147 wide (146.7).
      {"square half-cells", {200, 110}, {1, 1}, {26, 0, 147, 110}},
      // Pixels twice as tall as wide need half as many rows for the same picture.
      {"tall output pixels", {320, 240}, {2, 1}, {0, 60, 320, 120}},
      {"no output", {0, 480}, {1, 1}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letterbox(c.output, frame_size, frame_pixel_aspect, c.output_pixel_aspect),
              c.expected)
        << c.name;
  }
}

TEST(DisplayGeometryTest, LetterboxFitsEveryWindowSizeAtTheAspect) {
  for (int width = 1; width <= 400; width += 7) {
    for (int height = 1; height <= 400; height += 11) {
      const PixelRect r = letterbox({width, height}, frame_size, frame_pixel_aspect);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.width, width);
      ASSERT_LE(r.y + r.height, height);
      // One side fills the window; the bars on the other side differ by at most a pixel.
      ASSERT_TRUE(r.width == width || r.height == height) << width << "x" << height;
      ASSERT_LE(std::abs((width - r.width) - 2 * r.x), 1);
      ASSERT_LE(std::abs((height - r.height) - 2 * r.y), 1);
      // 3 * width = 4 * height, to within the rounding of one side.
      ASSERT_LE(std::abs(3 * r.width - 4 * r.height), 4) << width << "x" << height;
    }
  }
}

TEST(DisplayGeometryTest, SamplesTakeTheSourcePixelUnderEachCentre) {
  // The same size maps one to one; doubling repeats each pixel; halving takes every second.
  for (int i = 0; i < 320; ++i)
    ASSERT_EQ(sample_source_index(i, 320, 320), i);
  for (int i = 0; i < 640; ++i)
    ASSERT_EQ(sample_source_index(i, 640, 320), i / 2);
  for (int i = 0; i < 160; ++i)
    ASSERT_EQ(sample_source_index(i, 160, 320), 2 * i + 1);
  // 200 rows on 480: 2.4 output rows each, so both ends are reached and none is skipped.
  int previous = -1;
  for (int i = 0; i < 480; ++i) {
    const int source = sample_source_index(i, 480, 200);
    ASSERT_TRUE(source == previous || source == previous + 1) << i;
    previous = source;
  }
  EXPECT_EQ(previous, 199);
}

TEST(DisplayGeometryTest, TerminalLayouts) {
  struct Case {
    int columns, rows;
    TerminalLayout expected;
  };
  const Case cases[] = {
      // Every pixel fits at 4:3, one half-cell wide and 1.2 tall, in 320 columns and 120
      // rows: no text rows.
      {320, 120, {.picture = {0, 0, 320, 240}}},
      // Larger still, the picture grows with the terminal (300 half-cells down, 400 across).
      {400, 160, {.picture = {0, 10, 400, 300}}},
      // 319 columns miss a pixel of every row: the picture makes room for the text rows
      // (115 rows, 230 half-cells down, 307 across).
      {319,
       120,
       {.picture = {6, 0, 307, 230},
        .text_row = 115,
        .text_column = 6,
        .text_row_count = 5,
        .text_column_count = 40}},
      // 55 rows for the picture: 110 half-cells down, 147 across; the text rows under it,
      // starting at the picture's left edge.
      {200,
       60,
       {.picture = {26, 0, 147, 110},
        .text_row = 55,
        .text_column = 26,
        .text_row_count = 5,
        .text_column_count = 40}},
      // Width-limited: 80 across is 60 down (30 rows); the group of 35 rows is centred.
      {80,
       50,
       {.picture = {0, 14, 80, 60},
        .text_row = 37,
        .text_column = 0,
        .text_row_count = 5,
        .text_column_count = 40}},
      // The smallest picture: 7 rows, 14 half-cells down, 19 across; the text rows start where
      // 40 columns still fit.
      {40,
       12,
       {.picture = {10, 0, 19, 14},
        .text_row = 7,
        .text_column = 0,
        .text_row_count = 5,
        .text_column_count = 40}},
      // Too small for a picture: only the text rows, cut to the terminal.
      {39, 30, {.text_row_count = 5, .text_column_count = 39}},
      {80, 11, {.text_row_count = 5, .text_column_count = 40}},
      {30, 3, {.text_row_count = 3, .text_column_count = 30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_terminal(c.columns, c.rows, {1, 1}), c.expected) << c.columns << "x" << c.rows;
  }
}

TEST(DisplayGeometryTest, TerminalLayoutStaysInsideAndCoversWholeCells) {
  for (int columns = 1; columns <= 360; columns += 3) {
    for (int rows = 1; rows <= 140; rows += 2) {
      const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
      const TerminalLayout layout = layout_terminal(columns, rows, {1, 1});
      const PixelRect& p = layout.picture;
      ASSERT_EQ(p.y % 2, 0) << size;
      ASSERT_EQ(p.height % 2, 0) << size;
      ASSERT_GE(p.x, 0) << size;
      ASSERT_LE(p.x + p.width, columns) << size;
      ASSERT_LE(p.y + p.height, 2 * rows) << size;
      ASSERT_LE(layout.text_row + layout.text_row_count, rows) << size;
      ASSERT_LE(layout.text_column + layout.text_column_count, columns) << size;
      const bool every_pixel = p.width >= 320 && p.height >= 200;
      // At 4:3 on square half-cells: 4 across for every 3 down, to the nearest half-cell (a
      // cut to whole cells takes at most one more off the height).
      if (p.width > 0) {
        ASSERT_LE(std::abs(3 * p.width - 4 * p.height), 4 * 2 + 3) << size;
      }
      // The text rows stand exactly where the picture cannot show 8 x 8 text whole.
      ASSERT_EQ(layout.text_row_count == 0, every_pixel) << size;
      if (p.width > 0 && layout.text_row_count > 0) {
        ASSERT_EQ(layout.text_row, (p.y + p.height) / 2) << size;
      }
    }
  }
}

TEST(DisplayGeometryTest, HalfCellAspectFromTheTerminalsPixelSize) {
  // 8 x 16 pixel cells: square half-cells; 10 x 16: half-cells 0.8 as tall as wide.
  const Fraction square = half_cell_aspect(80, 24, 640, 384);
  EXPECT_EQ(square.numerator, 1);
  EXPECT_EQ(square.denominator, 1);
  const Fraction flat = half_cell_aspect(80, 24, 800, 384);
  EXPECT_EQ(flat.numerator, 4);
  EXPECT_EQ(flat.denominator, 5);
  // Unknown pixel sizes count as square half-cells.
  const Fraction unknown = half_cell_aspect(80, 24, 0, 0);
  EXPECT_EQ(unknown.numerator, unknown.denominator);
  // Flat half-cells: the same rows hold a narrower picture (117 columns instead of 147).
  EXPECT_EQ(layout_terminal(200, 60, flat).picture.width, 117);
  EXPECT_EQ(layout_terminal(200, 60, square).picture.width, 147);
}

TEST(DisplayGeometryTest, CellSizeFromTheTerminalsPixelSize) {
  struct Case {
    int columns, rows, width_pixels, height_pixels;
    PixelSize expected;
  };
  const Case cases[] = {
      {71, 22, 639, 396, {9, 18}},  // exact, as kitty reports it
      {80, 24, 484, 316, {6, 13}},  // with a border of 2 pixels all round, as xterm does
      {80, 24, 0, 0, {0, 0}},       // no pixel size told
      {80, 24, 640, 0, {0, 0}},     // half of one
      {80, 24, 40, 400, {0, 0}},    // fewer pixels than columns: no cell to speak of
      {0, 0, 640, 384, {0, 0}},     // no cells
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_cell_size(c.columns, c.rows, c.width_pixels, c.height_pixels), c.expected)
        << c.columns << "x" << c.rows << " in " << c.width_pixels << "x" << c.height_pixels;
  }
}

TEST(DisplayGeometryTest, PixelPictureLayouts) {
  struct Case {
    const char* name;
    int columns, rows;
    PixelSize cell;
    PixelSize limit;
    PixelPictureLayout expected;
  };
  const Case cases[] = {
      // 600 x 507 pixels: 600 across is 450 down, 57 pixels to spare, 28 above: row 2 (26).
      {"width fills", 100, 39, {6, 13}, max_pixel_picture, {{600, 450}, 0, 2}},
      // 900 x 396: 396 down is 528 across, 372 to spare, 186 left: column 21 (189).
      {"height fills", 100, 22, {9, 18}, max_pixel_picture, {{528, 396}, 21, 0}},
      // Exactly the frame's shape at one terminal pixel across per frame pixel.
      {"smallest", 40, 15, {8, 16}, max_pixel_picture, {{320, 240}, 0, 0}},
      // 319 pixels across would lose a column of the frame: no picture.
      {"one pixel short", 29, 40, {11, 20}, max_pixel_picture, {}},
      {"too few rows", 100, 14, {8, 16}, max_pixel_picture, {}},
      // A terminal larger than the limit: the picture stops at it, centred in the whole area.
      {"limited", 400, 100, {10, 20}, {1000, 1000}, {{1000, 750}, 150, 31}},
      {"own limit", 500, 150, {10, 20}, max_pixel_picture, {{2560, 1920}, 122, 27}},
      {"no cell", 80, 24, {0, 0}, max_pixel_picture, {}},
      {"no rows", 80, 0, {8, 16}, max_pixel_picture, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_pixel_picture(c.columns, c.rows, c.cell, c.limit), c.expected) << c.name;
  }
}

TEST(DisplayGeometryTest, PixelPictureIsTheLargestAtFourToThreeThatFits) {
  for (const PixelSize cell : {PixelSize{6, 13}, PixelSize{9, 18}, PixelSize{10, 21}}) {
    for (int columns = 20; columns <= 300; columns += 7) {
      for (int rows = 5; rows <= 100; rows += 3) {
        const std::string size = std::to_string(columns) + "x" + std::to_string(rows) + " of " +
                                 std::to_string(cell.width) + "x" + std::to_string(cell.height);
        const PixelPictureLayout layout = layout_pixel_picture(columns, rows, cell);
        const PixelSize area{std::min(columns * cell.width, max_pixel_picture.width),
                             std::min(rows * cell.height, max_pixel_picture.height)};
        const PixelSize& p = layout.picture;
        // A picture exists where 320 pixels across fit, at 4 across for 3 down (rounded).
        const bool fits_frame = std::min(area.width, (8 * area.height + 3) / 6) >= 320;
        ASSERT_EQ(p.width > 0, fits_frame) << size;
        if (p.width == 0) continue;
        // Each frame pixel 1.2 times as tall as wide: 3 w = 4 h within one pixel's rounding.
        ASSERT_LE(std::abs(3 * p.width - 4 * p.height), 4) << size;
        // Inside the terminal from the cell it starts on; one side fills the room.
        ASSERT_LE(layout.column * cell.width + p.width, columns * cell.width) << size;
        ASSERT_LE(layout.row * cell.height + p.height, rows * cell.height) << size;
        ASSERT_TRUE(p.width == area.width || p.height == area.height) << size;
        // Centred to the nearest cell: the margins on the two sides differ by at most a cell.
        const int left = layout.column * cell.width;
        const int right = columns * cell.width - left - p.width;
        ASSERT_LE(std::abs(left - right), cell.width) << size;
        const int top = layout.row * cell.height;
        const int bottom = rows * cell.height - top - p.height;
        ASSERT_LE(std::abs(top - bottom), cell.height) << size;
      }
    }
  }
}

TEST(DisplayGeometryTest, ScalingByWholePixelsShowsTheFramePixelUnderEachCentre) {
  // Each frame pixel tells its place: no two of a row or of a column are alike.
  std::array<std::uint8_t, video_size> pixels{};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      pixels[static_cast<std::size_t>(y) * 320 + x] = static_cast<std::uint8_t>(x * 7 + y * 3);
  }
  std::vector<std::uint8_t> scaled;
  for (const PixelSize size :
       {PixelSize{320, 240}, PixelSize{321, 241}, PixelSize{600, 450}, PixelSize{1280, 960}}) {
    scale_frame_pixels(pixels, size, scaled);
    ASSERT_EQ(scaled.size(), static_cast<std::size_t>(size.width) * size.height);
    for (int y = 0; y < size.height; ++y) {
      const int frame_y = static_cast<int>((y + 0.5) * 200 / size.height);
      for (int x = 0; x < size.width; ++x) {
        const int frame_x = static_cast<int>((x + 0.5) * 320 / size.width);
        ASSERT_EQ(scaled[static_cast<std::size_t>(y) * size.width + x],
                  pixels[static_cast<std::size_t>(frame_y) * 320 + frame_x])
            << x << "," << y << " of " << size.width << "x" << size.height;
      }
    }
  }
}

}  // namespace
}  // namespace quorlane
