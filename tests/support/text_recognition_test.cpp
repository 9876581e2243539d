// Reading the characters of the text rows back from the frame, as drawn by the text output.
#include "support/text_recognition.h"
#include "support/test_call_site.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "machine/text/font.h"
#include "support/text_fixture.h"

namespace quorlane {
namespace {

class TextRecognitionTest : public testing::TextFixture {
 protected:
  std::array<std::uint8_t, video_size> frame() const {
    std::array<std::uint8_t, video_size> pixels;
    snapshot_video_memory(pixels);
    return pixels;
  }
  // Row `row` (from 1) read back as text, '?' for a cell that is no character.
  std::string read_row(int row, int columns, std::uint8_t* colour = nullptr) const {
    const auto pixels = frame();
    std::string text;
    for (int column = 0; column < columns; ++column) {
      const auto found = recognise_character(pixels, column, row - 1, glyphs_);
      text.push_back(found ? found->code : '?');
      if (found && found->code != ' ' && colour != nullptr) *colour = found->colour;
    }
    return text;
  }

  GlyphIndex glyphs_ = font_glyph_index();
};

TEST_F(TextRecognitionTest, EveryPrintableCharacterIsReadBackInItsColour) {
  // All 95 glyphs, 40 to a row, each row in another colour; the last cell of row 3 is blank.
  const std::uint8_t colours[] = {2, 15, 255};
  for (int row = 1; row <= 3; ++row) {
    set_colour(colours[row - 1], testing::test_call_site);
    locate_cursor(row, 1, testing::test_call_site);
    std::string line;
    for (int code = first_glyph_code + 40 * (row - 1); code <= last_glyph_code && line.size() < 40;
         ++code) {
      line.push_back(static_cast<char>(code));
    }
    print_string(line);
  }
  const auto pixels = frame();
  for (int code = first_glyph_code; code <= last_glyph_code; ++code) {
    const int index = code - first_glyph_code;
    const auto found = recognise_character(pixels, index % 40, index / 40, glyphs_);
    ASSERT_TRUE(found.has_value()) << static_cast<char>(code);
    EXPECT_EQ(found->code, static_cast<char>(code));
    EXPECT_EQ(found->colour, code == ' ' ? 0 : colours[index / 40]) << static_cast<char>(code);
  }
}

TEST_F(TextRecognitionTest, BannerAndResultRows) {
  set_colour(2, testing::test_call_site);
  print_string_line("Quorlane [Advanced] [ZR]");
  set_colour(15, testing::test_call_site);
  locate_cursor(4, 1, testing::test_call_site);
  print_string("Result:  3.953125 ");
  std::uint8_t colour = 0;
  EXPECT_EQ(read_row(1, 24, &colour), "Quorlane [Advanced] [ZR]");
  EXPECT_EQ(colour, 2);
  EXPECT_EQ(read_row(4, 20, &colour), "Result:  3.953125   ");
  EXPECT_EQ(colour, 15);
  EXPECT_EQ(read_row(5, 40), std::string(40, ' '));
}

TEST_F(TextRecognitionTest, CellsThatAreNoCharacter) {
  set_colour(4, testing::test_call_site);
  print_string("AB");
  // A pixel of another colour in A's ink; a stray pixel of ink beside B's.
  store_video_byte(1 * 320 + 2, 9);
  for (int y = 0; y < 8; ++y) {
    for (int x = 8; x < 16; ++x) {
      const std::size_t offset = static_cast<std::size_t>(y) * 320 + x;
      if (load_video_byte(offset) == 0) {
        store_video_byte(offset, 4);
        y = 8;
        break;
      }
    }
  }
  EXPECT_EQ(read_row(1, 3), "?? ");
}

TEST(GlyphIndexTest, FontGlyphsAreAllTellApart) {
  std::set<InkPattern> inks;
  for (int code = first_glyph_code; code <= last_glyph_code; ++code) {
    inks.insert(ink_pattern(glyph_rows(static_cast<std::uint8_t>(code))));
  }
  EXPECT_EQ(inks.size(), static_cast<std::size_t>(last_glyph_code - first_glyph_code + 1));
}

TEST(GlyphIndexTest, InkPatternAndLookup) {
  const std::uint8_t bar[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  const std::uint8_t corner[8] = {0, 0, 0, 0, 0, 0, 0, 0x01};
  EXPECT_EQ(ink_pattern(bar), 0x8080808080808080u);
  EXPECT_EQ(ink_pattern(corner), 0x1u);
  // Two codes with the same ink: the lower one is found.
  const GlyphIndex index(
      {{ink_pattern(bar), 'l'}, {ink_pattern(corner), '.'}, {ink_pattern(bar), 'I'}});
  EXPECT_EQ(index.find(ink_pattern(bar)), 'I');
  EXPECT_EQ(index.find(ink_pattern(corner)), '.');
  EXPECT_EQ(index.find(0x42), std::nullopt);
}

}  // namespace
}  // namespace quorlane
