// The default palette and the table of colour registers it is loaded from.
#include "machine/screen/palette.h"

#include <gtest/gtest.h>

#include <array>

namespace quorlane {
namespace {

TEST(PaletteTest, FixedEntriesAndRingStarts) {
  struct Case {
    int index;
    PaletteColour colour;
  };
  // The rings start at 32 and every 24 entries after it. Their first blues are 63 for the first
  // three rings, 28 for the next three and 16 for the last three; within each group the red and
  // green floor rises, as in 0, 31, 45.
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

// Nine rings of 24 fill entries 32 to 247. The modulo joins each ring's end to its own start, so
// entry 55, (0, 16, 63), is compared with entry 32, (0, 0, 63), and not with entry 56.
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
  // 256 colours of three bytes each. The assertion stops the test before the fixed indexes below
  // could run past a shorter table.
  ASSERT_EQ(table.size(), 768u);
  // Colour 6 is (42, 21, 0), colour 33 (16, 0, 63), colour 247 (11, 12, 16).
  EXPECT_EQ((std::array{table[18], table[19], table[20]}),
            (std::array<std::uint8_t, 3>{42, 21, 0}));
  // Colour n starts at byte 3n, so 33 starts at 99 and 247 at 741.
  EXPECT_EQ((std::array{table[99], table[100], table[101]}),
            (std::array<std::uint8_t, 3>{16, 0, 63}));
  EXPECT_EQ((std::array{table[741], table[742], table[743]}),
            (std::array<std::uint8_t, 3>{11, 12, 16}));
}

}  // namespace
}  // namespace quorlane
