// The standard VGA default palette of the 256-colour screen, built from its rings at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace quorlane {

using ColourIndex = std::uint8_t;

struct PaletteColour {
  std::uint8_t red = 0;  // each component 0 ... 63
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend constexpr bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

using Palette = std::array<PaletteColour, 256>;

inline constexpr std::uint8_t max_component = 63;

namespace palette_detail {

struct Ramp {
  std::uint8_t level[5];  // a < b < c < d < e
};

// A ring of 24 colours: from (a, a, e), one component at a time along the ramp.
constexpr void add_ring(Palette& palette, int first, const Ramp& ramp) {
  int r = 0, g = 0, b = 4;  // indices into the ramp
  int entry = first;
  auto put = [&] { palette[entry++] = {ramp.level[r], ramp.level[g], ramp.level[b]}; };
  put();
  for (int i = 0; i < 4; ++i) {
    ++r;
    put();
  }  // red rises through b, c, d, e
  for (int i = 0; i < 4; ++i) {
    --b;
    put();
  }  // blue falls through d, c, b, a
  for (int i = 0; i < 4; ++i) {
    ++g;
    put();
  }  // green rises
  for (int i = 0; i < 4; ++i) {
    --r;
    put();
  }  // red falls
  for (int i = 0; i < 4; ++i) {
    ++b;
    put();
  }  // blue rises
  for (int i = 0; i < 3; ++i) {
    --g;
    put();
  }  // green falls through d, c, b
}

}  // namespace palette_detail

constexpr Palette build_default_palette() {
  Palette palette{};
  constexpr PaletteColour ega[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  constexpr std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  constexpr palette_detail::Ramp ramps[9] = {
      {{0, 16, 31, 47, 63}}, {{31, 39, 47, 55, 63}}, {{45, 49, 54, 58, 63}},
      {{0, 7, 14, 21, 28}},  {{14, 17, 21, 24, 28}}, {{20, 22, 24, 26, 28}},
      {{0, 4, 8, 12, 16}},   {{8, 10, 12, 14, 16}},  {{11, 12, 13, 15, 16}}};
  for (int i = 0; i < 16; ++i) {
    palette[i] = ega[i];
    palette[16 + i] = {greys[i], greys[i], greys[i]};
  }
  for (int ring = 0; ring < 9; ++ring) {
    palette_detail::add_ring(palette, 32 + 24 * ring, ramps[ring]);
  }
  // 248 ... 255 stay (0, 0, 0).
  return palette;
}

inline constexpr Palette default_palette = build_default_palette();

// The palette as the 768-byte table that the colour registers are loaded from.
constexpr std::array<std::uint8_t, 768> dac_table_of(const Palette& palette) {
  std::array<std::uint8_t, 768> table{};
  for (int i = 0; i < 256; ++i) {
    table[3 * i] = palette[i].red;
    table[3 * i + 1] = palette[i].green;
    table[3 * i + 2] = palette[i].blue;
  }
  return table;
}

}  // namespace quorlane
