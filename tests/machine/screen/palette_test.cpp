// The default palette and the widening of its components for the host.
#include "machine/screen/palette.h"

#include <gtest/gtest.h>

#include "platform/display/colour.h"

namespace quorlane {
namespace {

TEST(PaletteTest, FixedEntriesAndRingStarts) {
  struct Case {
    int index;
    PaletteColour colour;
  };
  constexpr Case cases[] = {
      {0, {0, 0, 0}},      {2, {0, 42, 0}},     {6, {42, 21, 0}},   {15, {63, 63, 63}},
      {16, {0, 0, 0}},     {23, {24, 24, 24}},  {31, {63, 63, 63}}, {32, {0, 0, 63}},
      {33, {16, 0, 63}},   {36, {63, 0, 63}},   {37, {63, 0, 47}},  {54, {0, 31, 63}},
      {55, {0, 16, 63}},   {56, {31, 31, 63}},  {80, {45, 45, 63}}, {104, {0, 0, 28}},
      {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},  {200, {8, 8, 16}},
      {224, {11, 11, 16}}, {247, {11, 12, 16}}, {248, {0, 0, 0}},   {255, {0, 0, 0}}};
  for (const Case& c : cases) {
    EXPECT_EQ(default_palette[c.index], c.colour) << "entry " << c.index;
  }
}

TEST(PaletteTest, EveryRingWalksOneComponentAtATime) {
  for (int ring = 0; ring < 9; ++ring) {
    const int first = 32 + 24 * ring;
    for (int i = 0; i < 24; ++i) {
      const PaletteColour& a = default_palette[first + i];
      const PaletteColour& b = default_palette[first + (i + 1) % 24];
      const int changed = (a.red != b.red) + (a.green != b.green) + (a.blue != b.blue);
      EXPECT_EQ(changed, 1) << "entries " << first + i << " and " << first + (i + 1) % 24;
    }
  }
}

TEST(PaletteTest, DacTableHoldsRedGreenBluePerColour) {
  const auto table = dac_table_of(default_palette);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(table[3 * i], default_palette[i].red);
    EXPECT_EQ(table[3 * i + 1], default_palette[i].green);
    EXPECT_EQ(table[3 * i + 2], default_palette[i].blue);
  }
}

TEST(WidenComponentTest, MapsAllSixtyFourValuesEvenly) {
  for (unsigned c = 0; c <= 63; ++c) {
    const unsigned expected = (c * 255 + 31) / 63;
    EXPECT_EQ(widen_component(static_cast<std::uint8_t>(c)), expected);
    // Nearest 8-bit value to c / 63 of full scale.
    EXPECT_LE(std::abs(static_cast<double>(expected) - c * 255.0 / 63.0), 0.5);
    if (c > 0) {
      const int step = widen_component(static_cast<std::uint8_t>(c)) -
                       widen_component(static_cast<std::uint8_t>(c - 1));
      EXPECT_TRUE(step == 4 || step == 5) << c;
    }
  }
  EXPECT_EQ(widen_component(0), 0);
  EXPECT_EQ(widen_component(63), 255);
}

}  // namespace
}  // namespace quorlane
