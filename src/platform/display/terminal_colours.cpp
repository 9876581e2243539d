// The colour depths of a terminal, each one registration: when it is offered, the nearest
// colour, and its SGR parameters.
#include "platform/display/terminal_colours.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace quorlane {
namespace {

constexpr std::array<std::uint8_t, 6> cube_levels{0, 95, 135, 175, 215, 255};
constexpr int cube_first = 16;
constexpr int grey_first = 232;
constexpr int grey_count = 24;

// The position in this table is the ANSI colour number: ansi_index turns it into SGR parameters,
// and ties go to the earlier entry. Reordering the rows would change the colours sent.
constexpr std::array<Rgb, 16> ansi_colours{{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

// The differences are taken as int, so they may be negative. The largest result, 3 * 255 * 255 =
// 195075, fits easily.
int distance(Rgb a, Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

void append_decimal(std::string& out, int value) {
  // Twelve characters hold any 32-bit int with its sign, so the conversion cannot run out of room.
  // No terminator is written, hence the append by range.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The cube level nearest to `component`, by its position 0 ... 5 (the lower of two as near).
int nearest_level(int component) {
  int best = 0;
  for (int level = 1; level < static_cast<int>(cube_levels.size()); ++level) {
    const int now = component - cube_levels[static_cast<std::size_t>(level)];
    const int before = component - cube_levels[static_cast<std::size_t>(best)];
    // The strict comparison keeps the lower level on a tie: 115 is 20 away from both 95 and 135,
    // and gives position 1.
    if (now * now < before * before) best = level;
  }
  return best;
}

// The 256-colour palette's number of `shown`, one of its cube or grey colours.
int palette256_index(Rgb shown) {
  const auto level = [](std::uint8_t component) {
    for (std::size_t i = 0; i < cube_levels.size(); ++i)
      if (cube_levels[i] == component) return static_cast<int>(i);
    // -1 says that the component is no cube level, which sends the colour to the grey ramp.
    return -1;
  };
  const int red = level(shown.red), green = level(shown.green), blue = level(shown.blue);
  // Cube levels above 0 end in 5 and greys end in 8, so the two sets never overlap. For example
  // (255, 135, 0) has positions 5, 2, 0 and gives 16 + 180 + 12 = 208.
  if (red >= 0 && green >= 0 && blue >= 0) return cube_first + 36 * red + 6 * green + blue;
  // The ramp rises by 10 from 8, so a grey of 28 gives 232 + 2 = 234. A colour that is neither
  // cube nor grey would get a meaningless number, so callers pass only what nearest_palette256
  // returned.
  return grey_first + (shown.red - 8) / 10;
}

// The match is exact, so `shown` must come from nearest_ansi with the same count; a colour not
// found falls back to 0, black.
int ansi_index(Rgb shown, int count) {
  for (int i = 0; i < count; ++i)
    if (ansi_colours[static_cast<std::size_t>(i)] == shown) return i;
  return 0;
}

// The count is a template argument so that each palette size is a plain function of one colour, as
// the `nearest` pointer of a form requires. Strict comparison leaves a tie with the lower number.
template <int count>
Rgb nearest_ansi(Rgb colour) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (distance(colour, ansi_colours[static_cast<std::size_t>(i)]) <
        distance(colour, ansi_colours[static_cast<std::size_t>(best)]))
      best = i;
  }
  return ansi_colours[static_cast<std::size_t>(best)];
}

Rgb nearest_palette256(Rgb colour) {
  // The cube is a grid: its nearest colour is the nearest level on each axis.
  const Rgb cube{cube_levels[static_cast<std::size_t>(nearest_level(colour.red))],
                 cube_levels[static_cast<std::size_t>(nearest_level(colour.green))],
                 cube_levels[static_cast<std::size_t>(nearest_level(colour.blue))]};
  // The grey nearest in the sum of squares is the one nearest the components' mean: one of
  // the two steps around it.
  const int mean = (colour.red + colour.green + colour.blue) / 3;
  // A mean below 8 still gives step 0, as the division truncates towards zero. White gives 24, one
  // past the ramp, which the clamp brings back to 23. A mean of 100 gives step 9, so greys 98 and
  // 108 are compared.
  int step = (mean - 8) / 10;
  Rgb grey = palette256_colour(grey_first + std::clamp(step, 0, grey_count - 1));
  // The last step has no neighbour above it to compare.
  if (step + 1 < grey_count && step + 1 >= 0) {
    const Rgb next = palette256_colour(grey_first + step + 1);
    if (distance(colour, next) < distance(colour, grey)) grey = next;
  }
  // The cube's colours come first in the palette: a tie goes to the cube.
  return distance(colour, grey) < distance(colour, cube) ? grey : cube;
}

// 38 selects the foreground and 48 the background, and the 2 announces red, green and blue.
// Leaving out the introducer and the final m lets the pen join both colours in one sequence.
void append_direct(std::string& out, bool background, Rgb shown) {
  out += background ? "48;2;" : "38;2;";
  append_decimal(out, shown.red);
  out.push_back(';');
  append_decimal(out, shown.green);
  out.push_back(';');
  append_decimal(out, shown.blue);
}

void append_palette256(std::string& out, bool background, Rgb shown) {
  out += background ? "48;5;" : "38;5;";
  append_decimal(out, palette256_index(shown));
}

// 30 ... 37 and 40 ... 47, the bright ones 90 ... 97 and 100 ... 107.
void append_ansi16(std::string& out, bool background, Rgb shown) {
  const int index = ansi_index(shown, 16);
  // Bright colours start at index 8, so 8 is taken off their base: index 12 gives 94, or 104 as
  // background, while index 4 gives 34 or 44.
  append_decimal(out, (index < 8 ? 30 : 90 - 8) + index + (background ? 10 : 0));
}

void append_ansi8(std::string& out, bool background, Rgb shown) {
  append_decimal(out, 30 + ansi_index(shown, 8) + (background ? 10 : 0));
}

bool says_direct(const TerminalColourFacts& facts) {
  const char* const value = facts.colorterm;
  // The null test must come first, as strcmp needs a string. The words match exactly, case
  // included.
  const bool named = value != nullptr &&
                     (std::strcmp(value, "truecolor") == 0 || std::strcmp(value, "24bit") == 0);
  return named || facts.direct;
}

// The order decides the choice: a terminal with 256 colours also satisfies the test for 16, so the
// richer depth must stand first. The last form accepts any terminal and must stay last.
constexpr ColourDepthForm forms[] = {
    {ColourDepth::direct, "24-bit", says_direct, [](Rgb colour) { return colour; }, append_direct},
    {ColourDepth::palette256, "256 colours",
     [](const TerminalColourFacts& facts) { return facts.colours >= 256; }, nearest_palette256,
     append_palette256},
    {ColourDepth::palette16, "16 colours",
     [](const TerminalColourFacts& facts) { return facts.colours >= 16; }, nearest_ansi<16>,
     append_ansi16},
    {ColourDepth::palette8, "8 colours", [](const TerminalColourFacts&) { return true; },
     nearest_ansi<8>, append_ansi8},
};

}  // namespace

const ColourDepthForm& colour_depth_form(ColourDepth depth) noexcept {
  for (const ColourDepthForm& form : forms)
    if (form.depth == depth) return form;
  // A depth without a registered form is treated as the first, 24-bit.
  return forms[0];
}

const ColourDepthForm& choose_colour_depth(const TerminalColourFacts& facts) noexcept {
  for (const ColourDepthForm& form : forms)
    if (form.offered(facts)) return form;
  // The last form's test is always true, so the loop has returned by now; this gives the function
  // a result on every path.
  return forms[std::size(forms) - 1];
}

Rgb palette256_colour(int index) noexcept {
  if (index >= grey_first) {
    // Index 255 gives 8 + 230 = 238, the lightest grey. Indices are expected to stay within 0 to
    // 255.
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - grey_first));
    return {level, level, level};
  }
  if (index < cube_first) return ansi_colour(index);
  // This undoes palette256_index: 208 - 16 = 192 splits into positions 5, 2 and 0, which is (255,
  // 135, 0).
  const int cube = index - cube_first;
  return {cube_levels[static_cast<std::size_t>(cube / 36)],
          cube_levels[static_cast<std::size_t>(cube / 6 % 6)],
          cube_levels[static_cast<std::size_t>(cube % 6)]};
}

Rgb ansi_colour(int index) noexcept {
  // The mask keeps any index inside the table, wrapping 16 to 0.
  return ansi_colours[static_cast<std::size_t>(index & 15)];
}

}  // namespace quorlane
