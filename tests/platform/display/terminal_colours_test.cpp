// The colour depths of the terminal cells: which one a terminal's description and
// environment choose, the nearest colour of each, and what libvterm makes of what is sent.
#include "platform/display/terminal_colours.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "machine/screen/palette.h"
#include "platform/console/display_screen.h"
#include "platform/display/terminal_cells.h"

namespace quorlane {
namespace {

int distance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The colour numbers that a depth shows, in their order, and the colour of each.
struct Palette {
  int first = 0;
  int end = 0;
  Rgb (*colour)(int index) = nullptr;
};

Palette palette_of(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::palette256:
      return {16, 256, palette256_colour};
    case ColourDepth::palette16:
      return {0, 16, ansi_colour};
    case ColourDepth::palette8:
      return {0, 8, ansi_colour};
    case ColourDepth::direct:
      break;
  }
  return {};
}

// The colour number of the palette nearest to `colour`, by trying every one: the least
// squared distance, the lower number of two as near.
int nearest_by_trying(const Palette& palette, Rgb colour) {
  int best = palette.first;
  for (int index = palette.first + 1; index < palette.end; ++index) {
    if (distance(colour, palette.colour(index)) < distance(colour, palette.colour(best)))
      best = index;
  }
  return best;
}

// The colours worth trying: the default VGA palette, widened, and a spread of others.
std::vector<Rgb> sample_colours() {
  std::vector<Rgb> colours;
  for (const PaletteColour& colour : default_palette) {
    colours.push_back(
        {widen_component(colour.red), widen_component(colour.green), widen_component(colour.blue)});
  }
  std::mt19937 generator(18);
  std::uniform_int_distribution<int> component(0, 255);
  for (int i = 0; i < 4000; ++i) {
    colours.push_back({static_cast<std::uint8_t>(component(generator)),
                       static_cast<std::uint8_t>(component(generator)),
                       static_cast<std::uint8_t>(component(generator))});
  }
  return colours;
}

TEST(TerminalColoursTest, DepthByWhatTheTerminalTells) {
  const struct {
    const char* term;
    const char* colorterm;
    ColourDepth expected;
  } cases[] = {
      {"xterm-256color", "truecolor", ColourDepth::direct},
      {"xterm-256color", "24bit", ColourDepth::direct},
      {"xterm-256color", "yes", ColourDepth::palette256},
      {"xterm-256color", nullptr, ColourDepth::palette256},
      {"tmux-256color", nullptr, ColourDepth::palette256},
      {"xterm-direct", nullptr, ColourDepth::direct},  // terminfo's RGB
      {"xterm-kitty", nullptr, ColourDepth::direct},   // terminfo's Tc
      {"screen-16color", nullptr, ColourDepth::palette16},
      {"screen", nullptr, ColourDepth::palette8},
      {"screen", "truecolor", ColourDepth::direct},
      {"vt100", nullptr, ColourDepth::palette8},  // no colours at all
  };
  for (const auto& c : cases) {
    const TerminalDescription description = read_terminal_description(c.term);
    ASSERT_TRUE(description.found) << "no terminfo entry " << c.term
                                   << " (Debian's ncurses-term has it, or kitty-terminfo "
                                      "xterm-kitty; scripts/setup.sh --test)";
    const ColourDepthForm& form = choose_colour_depth({.colorterm = c.colorterm,
                                                       .colours = description.colours,
                                                       .direct = description.direct_colour});
    EXPECT_EQ(form.depth, c.expected) << c.term << " " << (c.colorterm ? c.colorterm : "");
  }
}

TEST(TerminalColoursTest, NearestIsTheLeastSquaredDistance) {
  const std::vector<Rgb> colours = sample_colours();
  for (const ColourDepth depth :
       {ColourDepth::palette256, ColourDepth::palette16, ColourDepth::palette8}) {
    const ColourDepthForm& form = colour_depth_form(depth);
    const Palette palette = palette_of(depth);
    for (const Rgb colour : colours) {
      const Rgb expected = palette.colour(nearest_by_trying(palette, colour));
      const Rgb nearest = form.nearest(colour);
      ASSERT_TRUE(nearest == expected)
          << form.name << ": " << int{colour.red} << "," << int{colour.green} << ","
          << int{colour.blue} << " became " << int{nearest.red} << "," << int{nearest.green} << ","
          << int{nearest.blue};
    }
  }
  // 24-bit shows every colour as it is.
  for (const Rgb colour : colours)
    ASSERT_TRUE(colour_depth_form(ColourDepth::direct).nearest(colour) == colour);
  // The VGA's own 16 colours are the 16 colours themselves; the 8 keep the dark ones.
  EXPECT_TRUE(colour_depth_form(ColourDepth::palette16).nearest({85, 255, 85}) ==
              (Rgb{85, 255, 85}));
  EXPECT_TRUE(colour_depth_form(ColourDepth::palette8).nearest({0, 170, 0}) == (Rgb{0, 170, 0}));
}

// The 256-colour palette is xterm's: its cube and its grey ramp, as xterm documents them.
TEST(TerminalColoursTest, PaletteOf256IsXterms) {
  const struct {
    int index;
    Rgb colour;
  } cases[] = {{16, {0, 0, 0}},           {21, {0, 0, 255}},      {67, {0x5f, 0x87, 0xaf}},
               {196, {255, 0, 0}},        {231, {255, 255, 255}}, {232, {8, 8, 8}},
               {244, {0x80, 0x80, 0x80}}, {255, {238, 238, 238}}};
  for (const auto& c : cases)
    EXPECT_TRUE(palette256_colour(c.index) == c.colour) << c.index;
}

// libvterm as the terminal: each cell of a row of colours encoded at a depth, then read back.
TEST(TerminalColoursTest, TerminalDecodesTheColoursSent) {
  const std::vector<Rgb> all = sample_colours();
  const std::vector<Rgb> colours(all.begin(), all.begin() + 300);
  for (const ColourDepth depth : {ColourDepth::direct, ColourDepth::palette256,
                                  ColourDepth::palette16, ColourDepth::palette8}) {
    const ColourDepthForm& form = colour_depth_form(depth);
    SCOPED_TRACE(form.name);
    const int columns = static_cast<int>(colours.size()) / 2 + 1;
    CellGrid shown(columns, 1);
    CellGrid wanted(columns, 1);
    for (int column = 0; column + 1 < columns; ++column) {
      wanted.at(column, 0) =
          half_block_cell(form.nearest(colours[2 * column]), form.nearest(colours[2 * column + 1]));
    }
    std::string out;
    encode_cell_changes(wanted, shown, out, TerminalSequences{}, form);

    std::unique_ptr<VTerm, void (*)(VTerm*)> terminal(vterm_new(1, columns), vterm_free);
    vterm_set_utf8(terminal.get(), 1);
    VTermScreen* screen = vterm_obtain_screen(terminal.get());
    vterm_screen_reset(screen, 1);
    vterm_input_write(terminal.get(), out.data(), out.size());
    for (int column = 0; column + 1 < columns; ++column) {
      const TerminalCell& cell = wanted.at(column, 0);
      VTermScreenCell got{};
      vterm_screen_get_cell(screen, VTermPos{0, column}, &got);
      const auto check = [&](VTermColor colour, Rgb expected, const char* which) {
        if (depth == ColourDepth::direct) {
          ASSERT_TRUE(VTERM_COLOR_IS_RGB(&colour)) << which << " of cell " << column;
        } else {
          // A colour number of the depth's palette whose colour is the one expected.
          // (libvterm's own palette is not xterm's, so only the number is read back.)
          ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&colour)) << which << " of cell " << column;
          const Palette palette = palette_of(depth);
          ASSERT_GE(colour.indexed.idx, palette.first);
          ASSERT_LT(colour.indexed.idx, palette.end);
          ASSERT_TRUE(palette.colour(colour.indexed.idx) == expected) << which;
          return;
        }
        ASSERT_TRUE(colour.rgb.red == expected.red && colour.rgb.green == expected.green &&
                    colour.rgb.blue == expected.blue)
            << which << " of cell " << column;
      };
      ASSERT_EQ(got.chars[0], cell.character) << column;
      check(got.bg, cell.background, "background");
      if (cell.character != U' ') check(got.fg, cell.foreground, "foreground");
    }
  }
}

}  // namespace
}  // namespace quorlane
