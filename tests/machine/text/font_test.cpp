// The 8 x 8 font: the parsing of glyph art, the spacing and baseline every glyph keeps, and
// the shapes of a few glyphs that can be told from their geometry.
#include "machine/text/font.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace quorlane {
namespace {

// A row of art as a template argument, so that a concept can try to parse it.
template <std::size_t N>
struct RowText {
  char text[N] = {};
  consteval RowText(const char (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i)
      text[i] = literal[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// Whether a row becomes a byte at compile time. A malformed row makes parse_glyph_row throw
// during constant evaluation; inside this requirement that is a failed substitution, so the
// concept is false. Anywhere else it is a hard error: in font_glyphs.inc a row such as
// "..###.." (7 characters) or "..#o#..." stops the build of font.cpp, just as
//   constexpr std::uint8_t bits = parse_glyph_row("..#o#...");
// does not compile.
template <RowText row>
concept parses_at_compile_time = requires {
  typename std::integral_constant<std::uint8_t, parse_glyph_row(row.view())>;
};

// The leftmost character is the most significant bit.
static_assert(parse_glyph_row("........") == 0x00);
static_assert(parse_glyph_row("#.......") == 0x80);
static_assert(parse_glyph_row(".......#") == 0x01);
static_assert(parse_glyph_row("..####..") == 0x3C);
static_assert(parse_glyph_row("##.#..#.") == 0xD2);

static_assert(parses_at_compile_time<"..####..">);
static_assert(!parses_at_compile_time<"">);
static_assert(!parses_at_compile_time<"..####.">);    // 7 characters
static_assert(!parses_at_compile_time<"..####...">);  // 9 characters
static_assert(!parses_at_compile_time<"..#o##..">);   // a letter
static_assert(!parses_at_compile_time<"..## #..">);   // a space
static_assert(!parses_at_compile_time<"..##*#..">);   // another ink mark

using Glyph = std::array<std::uint8_t, glyph_size>;

Glyph glyph_of(std::uint8_t code) {
  const auto& rows = glyph_rows(code);
  Glyph glyph{};
  for (int row = 0; row < glyph_size; ++row)
    glyph[row] = rows[row];
  return glyph;
}

Glyph glyph_of(char character) {
  return glyph_of(static_cast<std::uint8_t>(character));
}

// The glyph drawn as in the art, for failure messages.
std::string art(const Glyph& glyph) {
  std::string text = "\n";
  for (const std::uint8_t bits : glyph) {
    for (int column = 0; column < glyph_size; ++column)
      text += (bits << column) & 0x80 ? '#' : '.';
    text += '\n';
  }
  return text;
}

int top_ink_row(const Glyph& glyph) {
  for (int row = 0; row < glyph_size; ++row) {
    if (glyph[row] != 0) return row;
  }
  return -1;
}

int bottom_ink_row(const Glyph& glyph) {
  for (int row = glyph_size - 1; row >= 0; --row) {
    if (glyph[row] != 0) return row;
  }
  return -1;
}

std::uint8_t inked_columns(const Glyph& glyph) {
  std::uint8_t columns = 0;
  for (const std::uint8_t bits : glyph)
    columns |= bits;
  return columns;
}

// The glyph mirrored left to right about the middle of the columns [left, right].
Glyph mirrored(const Glyph& glyph, int left, int right) {
  Glyph mirror{};
  for (int row = 0; row < glyph_size; ++row) {
    for (int column = left; column <= right; ++column) {
      if ((glyph[row] << column) & 0x80) {
        mirror[row] |= static_cast<std::uint8_t>(0x80 >> (left + right - column));
      }
    }
  }
  return mirror;
}

int leftmost_column(std::uint8_t columns) {
  return std::countl_zero(columns);
}
int rightmost_column(std::uint8_t columns) {
  return glyph_size - 1 - std::countr_zero(columns);
}

TEST(FontTest, EveryGlyphLeavesItsTopRowAndRightColumnBlank) {
  for (int code = first_glyph_code; code <= last_glyph_code; ++code) {
    const Glyph glyph = glyph_of(static_cast<std::uint8_t>(code));
    EXPECT_EQ(glyph[0], 0) << "code " << code << art(glyph);
    EXPECT_EQ(inked_columns(glyph) & 0x01, 0) << "code " << code << art(glyph);
  }
}

TEST(FontTest, EveryPrintableGlyphButTheSpaceHasInk) {
  EXPECT_EQ(top_ink_row(glyph_of(' ')), -1) << art(glyph_of(' '));
  for (int code = first_glyph_code + 1; code <= last_glyph_code; ++code) {
    EXPECT_NE(top_ink_row(glyph_of(static_cast<std::uint8_t>(code))), -1) << "code " << code;
  }
}

TEST(FontTest, NoTwoGlyphsAreAlike) {
  std::map<Glyph, int> code_of_glyph;
  for (int code = first_glyph_code; code <= last_glyph_code; ++code) {
    const Glyph glyph = glyph_of(static_cast<std::uint8_t>(code));
    const auto [first, inserted] = code_of_glyph.emplace(glyph, code);
    EXPECT_TRUE(inserted) << "codes " << first->second << " and " << code << art(glyph);
  }
}

TEST(FontTest, CodesOutsideThePrintableRangeHaveEmptyGlyphs) {
  for (int code = 0; code <= 0xFF; ++code) {
    if (code >= first_glyph_code && code <= last_glyph_code) continue;
    EXPECT_EQ(glyph_of(static_cast<std::uint8_t>(code)), Glyph{}) << "code " << code;
  }
}

TEST(FontTest, LettersAndDigitsKeepTheirLines) {
  struct Case {
    std::string_view characters;
    int top_row;
    int bottom_row;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 6},
      {"0123456789", 1, 6},
      {"bdhkl", 1, 6},          // ascenders reach the capital height
      {"acemnorsuvwxz", 2, 6},  // the x-height
      {"gpqy", 2, 7},           // descenders
  };
  for (const Case& c : cases) {
    for (const char character : c.characters) {
      const Glyph glyph = glyph_of(character);
      EXPECT_EQ(top_ink_row(glyph), c.top_row) << "'" << character << "'" << art(glyph);
      EXPECT_EQ(bottom_ink_row(glyph), c.bottom_row) << "'" << character << "'" << art(glyph);
    }
  }
}

TEST(GlyphShapeTest, SymmetricCharactersMirrorOntoThemselves) {
  for (const char character : std::string_view("AHIMOTUVWXY8ovwx*+-=^|")) {
    const Glyph glyph = glyph_of(character);
    const std::uint8_t columns = inked_columns(glyph);
    EXPECT_EQ(mirrored(glyph, leftmost_column(columns), rightmost_column(columns)), glyph)
        << "'" << character << "'" << art(glyph);
  }
}

TEST(GlyphShapeTest, PairedCharactersMirrorOntoEachOther) {
  const std::string_view pairs[] = {"()", "[]", "{}", "<>", "/\\", "bd", "pq"};
  for (const std::string_view pair : pairs) {
    const Glyph left = glyph_of(pair[0]);
    const Glyph right = glyph_of(pair[1]);
    const std::uint8_t columns = inked_columns(left) | inked_columns(right);
    EXPECT_EQ(mirrored(left, leftmost_column(columns), rightmost_column(columns)), right)
        << pair << art(left) << art(right);
  }
}

// '-' and '_' are one unbroken bar of a single row, the hyphen at mid x-height and the
// underscore on the descender row; '|' is one unbroken column band from top to bottom.
TEST(GlyphShapeTest, BarsAreSingleUnbrokenStrokes) {
  struct Case {
    char character;
    int row;
  };
  for (const Case c : {Case{'-', 4}, Case{'_', 7}}) {
    const Glyph glyph = glyph_of(c.character);
    const std::uint8_t bar = glyph[c.row];
    Glyph only_the_bar{};
    only_the_bar[c.row] = bar;
    EXPECT_EQ(glyph, only_the_bar) << "'" << c.character << "'" << art(glyph);
    EXPECT_GE(std::popcount(bar), 5) << "'" << c.character << "'" << art(glyph);
    EXPECT_EQ(std::popcount(bar), rightmost_column(bar) - leftmost_column(bar) + 1)
        << "'" << c.character << "' has a gap" << art(glyph);
  }

  const Glyph bar = glyph_of('|');
  for (int row = 1; row < glyph_size; ++row) {
    EXPECT_EQ(bar[row], bar[1]) << art(bar);
  }
  EXPECT_NE(bar[1], 0) << art(bar);
}

}  // namespace
}  // namespace quorlane
