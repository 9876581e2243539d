// The widening of the colour registers' 6-bit components to the host's 8 bits.
#include "platform/display/colour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlane {
namespace {

TEST(WidenComponentTest, EachValueBecomesTheNearestOfFullScaleAndNarrowsBack) {
  for (unsigned c = 0; c <= max_component; ++c) {
    const auto wide = widen_component(static_cast<std::uint8_t>(c));
    // The 8-bit value nearest to c / 63 of full scale (never a tie: 255 / 63 is not a half).
    EXPECT_EQ(wide, std::lround(c * 255.0 / 63.0)) << c;
    // And back: the 6-bit value nearest to it is c again.
    EXPECT_EQ(std::lround(wide * 63.0 / 255.0), static_cast<long>(c)) << c;
  }
  EXPECT_EQ(widen_component(0), 0);
  EXPECT_EQ(widen_component(63), 255);
}

TEST(WidenPaletteTest, WidensEachColourRegisterInItsPlace) {
  std::array<std::uint8_t, dac_table_size> dac{};
  dac[0] = 63;           // colour 0: red
  dac[3 * 7 + 1] = 42;   // colour 7: green
  dac[3 * 255 + 2] = 1;  // colour 255: the faintest blue
  const HostPalette colours = widen_palette(dac);
  EXPECT_EQ(colours[0], (Rgb{255, 0, 0}));
  EXPECT_EQ(colours[7], (Rgb{0, 170, 0}));
  EXPECT_EQ(colours[255], (Rgb{0, 0, 4}));
  EXPECT_EQ(colours[1], (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace quorlane
