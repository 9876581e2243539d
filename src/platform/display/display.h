// The display that shows the screen on the host, chosen once and then driven through its life
// cycle: chosen at start-up, brought up by the mode switch, given back at the end.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/display_backend.h"
#include "platform/display/terminal_graphics.h"

namespace quorlane {

// What --display asks for: a display of the table (display_table.h) by its word, or `auto`.
// `none`, the display without a screen, is the one that copies of the run take.
struct DisplayChoice {
  std::string_view word;
  static const DisplayChoice automatic;
  static const DisplayChoice none;
  friend bool operator==(const DisplayChoice&, const DisplayChoice&) = default;
};
inline constexpr DisplayChoice DisplayChoice::automatic{"auto"};
inline constexpr DisplayChoice DisplayChoice::none{"none"};

// --display's words and their choices: auto, then each display in the table's order.
std::vector<std::pair<std::string_view, DisplayChoice>> display_choices();

// Whether `choice` names a display that shows a screen (not auto, not none).
bool shows_a_screen(DisplayChoice choice) noexcept;

// Start-up, once, before the program's own start-up. `automatic` takes the first display of
// the table that can be shown here: a window when a display server answers and shows it, else
// the terminal when standard output is a terminal that can show the display, else none. A
// window connects here, on its display thread; so `window` named with no server to answer is
// still chosen, and then cannot be brought up. The terminal draws in `terminal_graphics`.
void choose_display(DisplayChoice choice, int window_scale_factor,
                    TerminalGraphics terminal_graphics = TerminalGraphics::automatic);

// The chosen display (none before choose_display).
DisplayBackend& chosen_display() noexcept;

// The terminal display's form as it was settled when it came up ("kitty", "sixel" or
// "cells"); null for any other display, or before it came up.
const char* shown_terminal_graphics() noexcept;

// The chosen display's facts (DisplayBackend::shown_facts) once it is up; none before.
std::vector<NamedFact> shown_display_facts();

// The mode switch: opens the chosen display and, for one that shows frames, starts the
// refresh loop; registers give_back_display as a give-back step. False, with nothing
// changed but one line on standard error that says why, when the display cannot be brought
// up. True at once when it is up already.
bool bring_up_display();

// Stops showing and gives the screen back (the window closes, the terminal leaves its
// alternate screen). Idempotent; from any thread; nothing happens before bring_up_display.
void give_back_display() noexcept;

}  // namespace quorlane
