// The display that shows the screen on the host: a window, the terminal, or none at all.
//
// Life cycle, driven by the rest of the program:
//   1. choose_display      start-up, once: resolves `auto` (a window when a display server
//                          answers, else the terminal when standard output is one, else none).
//                          For a window, the window's thread starts here and connects.
//   2. bring_up_display    the mode switch: opens the window or enters the terminal's
//                          alternate screen and starts showing video memory through the
//                          colour registers; false when the display cannot be brought up
//                          (the host's "mode not offered"), with nothing changed.
//   3. showing             a display thread shows the frame as it changes, a few dozen
//                          times a second, and a window's thread hands its keys to the
//                          keyboard's observer; the drawing thread never waits for it.
//   4. give_back_display   termination: stops showing, closes the window or leaves the
//                          alternate screen, and restores the terminal's settings
//                          (restore_startup_terminal). Safe to call twice, from any thread
//                          (the window's own included, in its closed handler), and before or
//                          without bring_up_display.
#pragma once

#include "platform/options.h"

namespace quorlane {

enum class DisplayKind { none, window, terminal };

void choose_display(DisplayChoice choice);
DisplayKind chosen_display() noexcept;
const char* display_name(DisplayKind kind) noexcept;

// Whether the chosen display shows the screen to a person (a window or a terminal).
bool display_shows_screen() noexcept;

bool bring_up_display();
void give_back_display() noexcept;

// Called, on the display's own thread, when the person closes the window; it does not
// return (the program ends at once with the screen given back).
using DisplayClosedHandler = void (*)();
void set_display_closed_handler(DisplayClosedHandler handler) noexcept;

}  // namespace quorlane
