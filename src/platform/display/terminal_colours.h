// The colours a terminal can show, and how the cells' colours are written to it: 24-bit where
// it says it takes them, else the nearest colour of the palette it has (256, 16 or 8).
//
// Nearest means the least squared distance between the widened 8-bit red, green and blue
// components, (r1 - r2)^2 + (g1 - g2)^2 + (b1 - b2)^2; of two at the same distance, the one of
// the lower colour number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/colour.h"

namespace quorlane {

enum class ColourDepth : std::uint8_t { direct, palette256, palette16, palette8 };

// What a terminal tells of its colours: $COLORTERM (null when unset), and its terminfo
// description's number of colours (0 where it gives none) and its RGB or Tc capability.
struct TerminalColourFacts {
  const char* colorterm = nullptr;
  int colours = 0;
  bool direct = false;
};

// One depth, registered once: when a terminal offers it, which colour of the terminal's shows
// a colour, and the SGR parameters that set that colour.
struct ColourDepthForm {
  ColourDepth depth;
  const char* name;  // "24-bit", "256 colours", "16 colours", "8 colours"
  // Whether a terminal that tells `facts` shows this depth. The forms are tried in order.
  bool (*offered)(const TerminalColourFacts& facts);
  // The nearest colour that the terminal shows at this depth (the colour itself for 24-bit).
  Rgb (*nearest)(Rgb colour);
  // Appends the SGR parameters (without CSI and the final m) that set the foreground, or the
  // background, to `shown`, a colour that nearest() gives.
  void (*append_parameters)(std::string& out, bool background, Rgb shown);
};

// The registered form of `depth`.
const ColourDepthForm& colour_depth_form(ColourDepth depth) noexcept;

// The first form, in the order 24-bit, 256, 16, 8, that a terminal telling `facts` offers: 24-bit
// where $COLORTERM is "truecolor" or "24bit" or terminfo has RGB or Tc, 256 colours where
// terminfo counts 256 or more, 16 where it counts 16 or more, 8 otherwise.
const ColourDepthForm& choose_colour_depth(const TerminalColourFacts& facts) noexcept;

// The palettes assumed: the xterm 256-colour palette's 6 x 6 x 6 cube (levels 0, 95, 135, 175,
// 215, 255; colours 16 ... 231) and its grey ramp (8, 18, ... 238; colours 232 ... 255), of
// which the nearest is taken (never the first 16, which terminals set as they like); and the 16
// ANSI colours in the VGA's own shades (black, red, green, brown, blue, magenta, cyan, grey,
// then their bright forms), of which the 8-colour depth takes the first 8.
Rgb palette256_colour(int index) noexcept;
Rgb ansi_colour(int index) noexcept;

}  // namespace quorlane
