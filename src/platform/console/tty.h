// The terminal found at start: recorded before anything changes it, and given back exactly.
#pragma once

#include <cstddef>

namespace quorlane {

bool standard_input_is_terminal() noexcept;
bool standard_output_is_terminal() noexcept;

// Records the termios settings of standard input and standard output where they are
// terminals, and registers restore_startup_terminal as a give-back step. Call once, at
// start-up, before anything else touches them.
void record_startup_terminal() noexcept;

// Standard input, where it is a terminal, in non-canonical mode without echo and without
// signal keys: a key going down is a byte arriving, and Ctrl-C is a key like any other.
// Records the terminal first if record_startup_terminal has not. Idempotent.
void enter_key_input_mode() noexcept;

// Puts back what record_startup_terminal found: the termios settings (without flushing the
// input, so that typed keys stay queued for the shell), the normal screen buffer and the
// cursor, if the terminal display had changed them. Async-signal-safe, idempotent.
void restore_startup_terminal() noexcept;

// The terminal display's screen on standard output: the alternate screen buffer, cleared,
// with the cursor hidden. enter_display_screen is false, with nothing changed, when standard
// output is no terminal or cannot be written; leave_display_screen goes back to the normal
// screen with the cursor shown (restore_startup_terminal does the same). Once the screen has
// been left, the terminal display writes nothing more. Both idempotent; leaving is
// async-signal-safe.
bool enter_display_screen() noexcept;
void leave_display_screen() noexcept;

// Brackets each write of the terminal display's frames, so that the terminal is never given
// back in the middle of one: begin_display_output is false once the terminal is given back
// (nothing may be written then); after true, end_display_output must follow the write.
bool begin_display_output() noexcept;
void end_display_output() noexcept;

}  // namespace quorlane
