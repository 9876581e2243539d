// The screen operations and the drawing steps of the two screen modes.
#include "machine/screen/screen.h"

#include <array>

#include "machine/errors/runtime_error.h"
#include "machine/instrumentation.h"
#include "machine/numeric/conversions.h"
#include "machine/platform.h"
#include "machine/screen/text_grid.h"
#include "machine/screen/text_state.h"
#include "machine/screen/video_memory.h"

namespace quorlane {
namespace {

// --- Mode 13: 320 x 200 pixels of one byte each, row by row. ---------------------------

inline std::size_t vga_pixel_offset(int x, int y) {
  return static_cast<std::size_t>(y) * video_width + static_cast<std::size_t>(x);
}

bool vga_colour_in_range(std::int16_t colour) {
  return colour >= 0 && colour <= 255;
}

void vga_fill_row(int y, int x_first, int x_last, ColourIndex value) {
  fill_video_bytes(vga_pixel_offset(x_first, y), static_cast<std::size_t>(x_last - x_first + 1),
                   value);
  const int row = y / glyph_size;
  for (int column = x_first / glyph_size; column <= x_last / glyph_size; ++column) {
    record_text_cell(column, row, TextCell{});
  }
}

// Each glyph row byte spread over the eight pixels it covers: FFh where the bit is ink, 00h
// where it is not, the leftmost pixel in the lowest byte.
constexpr std::array<std::uint64_t, 256> glyph_row_masks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < glyph_size; ++x) {
      if (bits & (0x80u >> x)) masks[bits] |= std::uint64_t{0xFF} << (8 * x);
    }
  }
  return masks;
}();

void vga_draw_char(int column, int row, std::uint8_t code, const std::uint8_t (&rows)[glyph_size],
                   ColourIndex colour) {
  // Ink or colour 0 by a mask rather than a branch: glyph bits are no pattern for the branch
  // predictor, and the progress line draws sixteen glyphs per viewport.
  const std::uint64_t ink = colour * std::uint64_t{0x0101010101010101};
  for (int y = 0; y < glyph_size; ++y) {
    const std::size_t offset = vga_pixel_offset(glyph_size * column, glyph_size * row + y);
    const std::uint64_t pixels = glyph_row_masks[rows[y]] & ink;
#pragma GCC unroll 8
    for (int x = 0; x < glyph_size; ++x) {
      store_video_byte(offset + x, static_cast<ColourIndex>(pixels >> (8 * x)));
    }
  }
  record_text_cell(column, row, TextCell{code, colour});
}

void vga_move_text_rows(int to_row, int from_row, int count) {
  move_video_bytes(vga_pixel_offset(0, glyph_size * to_row),
                   vga_pixel_offset(0, glyph_size * from_row),
                   static_cast<std::size_t>(glyph_size * count) * video_width);
  move_text_rows(to_row, from_row, count);
}

// The path of one point: two roundings, two additions, four comparisons, one store.
void vga_plot_point(float x, float y, std::int16_t colour, CallSite site) {
  const auto value = static_cast<ColourIndex>(static_cast<std::uint16_t>(colour) & 0xFFu);
  const double rounded_x = round_half_even(x);
  if (!fits_int16(rounded_x)) [[unlikely]] {
    raise_runtime_error(error_overflow, site);
  }
  const double rounded_y = round_half_even(y);
  if (!fits_int16(rounded_y)) [[unlikely]] {
    raise_runtime_error(error_overflow, site);
  }
  const GraphicsViewport& viewport = screen_state.viewport;
  const std::int32_t screen_x = static_cast<std::int32_t>(rounded_x) + viewport.left;
  const std::int32_t screen_y = static_cast<std::int32_t>(rounded_y) + viewport.top;
  if (screen_x > 32767 || screen_x < -32768 || screen_y > 32767 || screen_y < -32768) [[unlikely]] {
    raise_runtime_error(error_overflow, site);
  }
  if (screen_x >= viewport.left && screen_x <= viewport.right && screen_y >= viewport.top &&
      screen_y <= viewport.bottom) {
    store_video_byte(vga_pixel_offset(screen_x, screen_y), value);
    ++instrumentation.totals.points_inside;
  }
}

// --- Mode 0: the screen found at start, on which the program draws nothing. -------------

void text_plot_point(float, float, std::int16_t, CallSite site) {
  raise_runtime_error(error_illegal_function_call, site);
}
bool text_colour_in_range(std::int16_t colour) {
  return colour >= 0 && colour <= 15;
}
void text_fill_row(int, int, int, ColourIndex) {}
void text_draw_char(int, int, std::uint8_t, const std::uint8_t (&)[glyph_size], ColourIndex) {}
void text_move_text_rows(int, int, int) {}

void fill_rect(int left, int top, int right, int bottom, ColourIndex value) {
  for (int y = top; y <= bottom; ++y) {
    screen_state.steps->fill_row(y, left, right, value);
  }
}

}  // namespace

const ModeSteps vga_256_colour_steps = {
    .plot_point = vga_plot_point,
    .colour_in_range = vga_colour_in_range,
    .fill_row = vga_fill_row,
    .draw_char = vga_draw_char,
    .move_text_rows = vga_move_text_rows,
};

const ModeSteps text_screen_steps = {
    .plot_point = text_plot_point,
    .colour_in_range = text_colour_in_range,
    .fill_row = text_fill_row,
    .draw_char = text_draw_char,
    .move_text_rows = text_move_text_rows,
};

void reset_screen_state() noexcept {
  screen_state = ScreenState{.foreground = 7, .steps = &text_screen_steps};
  palette = Palette{};
}

void set_screen_mode(std::int16_t mode, CallSite site) {
  note_call_site(site);
  if (mode < 0 || mode > 255) {
    raise_runtime_error(error_illegal_function_call, site);
  }
  if (mode == screen_state.mode && mode == 13) {
    return;
  }
  // The host offers one graphics mode, the 256-colour screen; a display that cannot be
  // brought up does not offer it. Nothing has changed when the error is raised.
  if (mode != 13 || !host::bring_up_display()) {
    raise_runtime_error(error_illegal_function_call, site);
  }
  screen_state.mode = 13;
  screen_state.width = video_width;
  screen_state.height = video_height;
  screen_state.text_columns = text_grid_columns;
  screen_state.text_rows = text_grid_rows;
  screen_state.foreground = 15;
  screen_state.background = 0;
  screen_state.steps = &vga_256_colour_steps;
  text_window = TextWindow{.first_row = 1, .last_row = 24};
  fill_video_bytes(0, video_size, 0);
  blank_text_rows(0, text_grid_rows - 1);
  text_cursor = TextCursor{.row = 1, .column = 1};
  screen_state.viewport = GraphicsViewport{.left = 0, .top = 0, .right = 319, .bottom = 199};
  palette = default_palette;
  load_dac_registers(dac_table_of(palette));
}

void clear_screen(CallSite site) {
  note_call_site(site);
  const GraphicsViewport& viewport = screen_state.viewport;
  if (!viewport.user_defined) {
    if (screen_state.mode == 13) {
      text_cursor = TextCursor{.row = text_window.first_row, .column = 1};
    }
    fill_rect(0, 0, screen_state.width - 1, screen_state.height - 1, screen_state.background);
    return;
  }
  fill_rect(viewport.left, viewport.top, viewport.right, viewport.bottom, screen_state.background);
}

void set_colour(std::int16_t colour, CallSite site) {
  note_call_site(site);
  if (!screen_state.steps->colour_in_range(colour)) {
    raise_runtime_error(error_illegal_function_call, site);
  }
  screen_state.foreground = static_cast<ColourIndex>(colour);
}

void set_viewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  CallSite site) {
  note_call_site(site);
  if (screen_state.mode == 0) {
    raise_runtime_error(error_illegal_function_call, site);
  }
  // Corners are ordered as unsigned 16-bit numbers, so a negative one counts as the larger
  // and then fails the test against the screen's last row or column.
  const auto u_y1 = static_cast<std::uint16_t>(y1), u_y2 = static_cast<std::uint16_t>(y2);
  if (u_y1 == u_y2) raise_runtime_error(error_illegal_function_call, site);
  const std::uint16_t top = u_y1 < u_y2 ? u_y1 : u_y2;
  const std::uint16_t bottom = u_y1 < u_y2 ? u_y2 : u_y1;
  if (bottom > screen_state.height - 1) raise_runtime_error(error_illegal_function_call, site);
  const auto u_x1 = static_cast<std::uint16_t>(x1), u_x2 = static_cast<std::uint16_t>(x2);
  if (u_x1 == u_x2) raise_runtime_error(error_illegal_function_call, site);
  const std::uint16_t left = u_x1 < u_x2 ? u_x1 : u_x2;
  const std::uint16_t right = u_x1 < u_x2 ? u_x2 : u_x1;
  if (right > screen_state.width - 1) raise_runtime_error(error_illegal_function_call, site);
  screen_state.viewport = GraphicsViewport{.left = static_cast<std::int16_t>(left),
                                           .top = static_cast<std::int16_t>(top),
                                           .right = static_cast<std::int16_t>(right),
                                           .bottom = static_cast<std::int16_t>(bottom),
                                           .user_defined = true};
}

}  // namespace quorlane
