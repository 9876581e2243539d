// The 320 x 200, 256-colour graphics screen: its state, the mode switch, clearing, the
// foreground colour, the graphics viewport and point plotting with clipping.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/palette.h"
#include "lifecycle/call_site.h"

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
  // Offset of pixel (x, y) in the frame buffer.
  std::size_t (*pixel_offset)(int x, int y);
  // Stores one pixel value at a frame buffer offset.
  void (*store_pixel)(std::size_t offset, ColourIndex value);
  // Whether a foreground colour is one that the mode shows.
  bool (*colour_in_range)(std::int16_t colour);
  // Fills pixels x_first ... x_last of pixel row y.
  void (*fill_row)(int y, int x_first, int x_last, ColourIndex value);
  // Draws the 8 x 8 cell whose top-left pixel is (x, y): the bits of each row byte, most
  // significant first, in `colour`, the other pixels in colour 0.
  void (*draw_cell)(int x, int y, const std::uint8_t (&rows)[8], ColourIndex colour);
  // Moves pixel rows from_y ... from_y + count - 1 to start at row to_y (full width).
  void (*move_rows)(int to_y, int from_y, int count);
};

// The one record of the screen.
struct ScreenState {
  std::uint8_t mode = 0;  // 0: the screen found at start; 13: the 256-colour screen
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t text_columns = 0;
  std::uint8_t text_rows = 0;
  std::uint8_t max_colour = 0;
  ColourIndex foreground = 0;
  ColourIndex background = 0;
  GraphicsViewport viewport{};
  const ModeSteps* steps = nullptr;  // chosen by the mode switch
};

extern const ModeSteps text_screen_steps;     // mode 0: the screen found at start
extern const ModeSteps vga_256_colour_steps;  // mode 13

inline ScreenState screen_state{.steps = &text_screen_steps};
inline Palette palette{};

// Points that fell inside their viewport and were stored; the run's report reads it.
inline std::uint64_t points_drawn_count = 0;

void set_screen_mode(std::int16_t mode, CallSite site = {});
void clear_screen(CallSite site = {});
void set_colour(std::int16_t colour, CallSite site = {});
void set_viewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  CallSite site = {});

inline void plot_point(float x, float y, std::int16_t colour, CallSite site = {}) {
  screen_state.steps->plot_point(x, y, colour, site);
}

// Puts the screen record back into its state at start-up (mode 0, nothing drawn).
void reset_screen_state() noexcept;

}  // namespace quorlane
