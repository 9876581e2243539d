// How the 6-bit components of the colour registers become the 8-bit colours that the host
// shows: one widening for the window, the terminal and the PNG.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/screen/palette.h"
#include "machine/screen/video_memory.h"

namespace quorlane {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

using HostPalette = std::array<Rgb, 256>;

// Maps 0 ... 63 evenly onto 0 ... 255: 0 stays 0, 63 becomes 255, and every step is 4 or 5.
constexpr std::uint8_t widen_component(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 255u + max_component / 2u) / max_component);
}

// The 256 colours of a table of colour registers (red, green, blue per colour), widened.
constexpr HostPalette widen_palette(const std::array<std::uint8_t, dac_table_size>& dac) {
  HostPalette colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {widen_component(dac[3 * i]), widen_component(dac[3 * i + 1]),
                  widen_component(dac[3 * i + 2])};
  }
  return colours;
}

}  // namespace quorlane
