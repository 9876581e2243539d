// The terminal display: the frame drawn in character cells of the terminal on standard
// output, from a thread of its own.
#pragma once

namespace quorlane {

// Enters the alternate screen and starts the display thread, which redraws the changed
// cells a few dozen times a second and follows the terminal's size. False, with nothing
// changed, when standard output is no terminal.
bool open_terminal_display();

// Stops the display thread and goes back to the normal screen with the cursor shown.
// Idempotent; does nothing if the display was never opened.
void close_terminal_display() noexcept;

}  // namespace quorlane
