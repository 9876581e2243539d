// The 320 x 200, 256-colour graphics screen: its state, the mode switch, clearing, the
// foreground colour, the graphics viewport and point plotting with clipping.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "machine/errors/call_site.h"
#include "machine/screen/palette.h"
#include "machine/screen/text_grid.h"
#include "machine/screen/video_memory.h"

namespace quorlane {

// The inclusive clipping rectangle of plot_point; its top-left corner is the origin of
// point coordinates.
struct GraphicsViewport {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  bool user_defined = false;
};

// The steps of drawing that depend on the screen mode. set_screen_mode chooses the table
// for its mode once; every later drawing operation calls through that choice, so nothing
// asks the mode again for each point or each pixel.
struct ModeSteps {
  // Sets the point (x, y), relative to the viewport's corner, clipped to the viewport.
  void (*plot_point)(float x, float y, std::int16_t colour, CallSite site);
  // Whether a foreground colour is one that the mode shows.
  bool (*colour_in_range)(std::int16_t colour);
  // Fills pixels x_first ... x_last of pixel row y; a character it touches is gone.
  void (*fill_row)(int y, int x_first, int x_last, ColourIndex value);
  // Draws character `code` in the cell at `column`, `row` (from 0) of the character grid: the
  // bits of its glyph's row bytes, most significant first, in `colour`, the other pixels in
  // colour 0.
  void (*draw_char)(int column, int row, std::uint8_t code, const std::uint8_t (&glyph)[glyph_size],
                    ColourIndex colour);
  // Moves `count` character rows (every pixel row of them, full width) from `from_row` to
  // start at `to_row`, counted from 0.
  void (*move_text_rows)(int to_row, int from_row, int count);
};

// The one record of the screen.
struct ScreenState {
  std::uint8_t mode = 0;  // 0: the screen found at start; 13: the 256-colour screen
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t text_columns = 0;
  std::uint8_t text_rows = 0;
  ColourIndex foreground = 0;
  ColourIndex background = 0;
  GraphicsViewport viewport{};
  const ModeSteps* steps = nullptr;  // chosen by the mode switch
};

extern const ModeSteps text_screen_steps;     // mode 0: the screen found at start
extern const ModeSteps vga_256_colour_steps;  // mode 13

inline ScreenState screen_state{.steps = &text_screen_steps};
inline Palette palette{};

void set_screen_mode(std::int16_t mode, CallSite site);
void clear_screen(CallSite site);
void set_colour(std::int16_t colour, CallSite site);
void set_viewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  CallSite site);

inline void plot_point(float x, float y, std::int16_t colour, CallSite site) {
  screen_state.steps->plot_point(x, y, colour, site);
}

// --- The 256-colour screen's point step for the workload's own points -----------------------
//
// The workload plots points whose coordinates are draws times 100 as singles, 0 <= x < 100.
// For them plot_point's range tests cannot fail, and its clip is two comparisons; the mode is
// asked once per viewport (vga_plots_points), and the viewport held in registers meanwhile.

inline bool vga_plots_points() noexcept {
  return screen_state.steps == &vga_256_colour_steps;
}

struct VgaPointTarget {
  std::size_t corner = 0;   // video memory offset of the viewport's top-left pixel
  std::uint32_t width = 0;  // right - left, bottom - top: the largest offsets inside
  std::uint32_t height = 0;
};

inline VgaPointTarget vga_point_target() noexcept {
  const GraphicsViewport& viewport = screen_state.viewport;
  return {static_cast<std::size_t>(viewport.top) * video_width +
              static_cast<std::size_t>(viewport.left),
          static_cast<std::uint32_t>(viewport.right - viewport.left),
          static_cast<std::uint32_t>(viewport.bottom - viewport.top)};
}

// A point's offset from the viewport's corner: 0 <= x < 2^22 rounded to the nearest integer,
// ties to even. Adding 1.5 x 2^23 rounds x as the processor rounds, to nearest, into a sum from
// 1.5 x 2^23 to 2^24, where the singles are the integers and their bit patterns count up by one
// from each to the next (2^24 too): the sum's bits less those of 1.5 x 2^23 are the integer.
// Read from the bits, it needs no float-to-integer conversion (in WebAssembly a saturating one,
// several instructions).
inline std::uint32_t vga_point_offset(float x) noexcept {
  return std::bit_cast<std::uint32_t>(x + 0x1.8p23f) - std::bit_cast<std::uint32_t>(0x1.8p23f);
}

// plot_point for 0 <= x, y < 100 on the 256-colour screen; true when the point fell inside
// the viewport and was stored. Nothing here can raise an error: the offsets round to 0 ... 100
// and, added to a corner inside the screen, stay far inside 16 bits, as does the colour.
inline bool plot_vga_point(const VgaPointTarget& target, float x, float y,
                           ColourIndex colour) noexcept {
  const std::uint32_t dx = vga_point_offset(x);
  const std::uint32_t dy = vga_point_offset(y);
  // The offsets are never negative, so the point is inside when neither passes the far edge.
  // A point outside is stored into the sink byte past the screen instead, so that the clip
  // takes no branch.
  const bool inside = (dx <= target.width) & (dy <= target.height);
  const std::size_t offset = target.corner + std::size_t{dy} * video_width + dx;
  store_video_byte_or_sink(inside, offset, colour);
  return inside;
}

// Puts the screen record and the palette back into their state at start-up (mode 0).
void reset_screen_state() noexcept;

}  // namespace quorlane
