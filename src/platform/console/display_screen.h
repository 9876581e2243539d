// The terminal display's screen on standard output: the alternate screen buffer entered and
// left, the file description of the frames, and the bracket around each of their writes, so
// that the screen is never given back in the middle of one.
#pragma once

#include <string_view>

#include "platform/console/terminfo.h"

namespace quorlane {

// A file description for the display's frames on standard output's terminal, non-blocking, so
// that a terminal that stops reading holds up only the display: the terminal opened again,
// or, where it cannot be, standard output's own description made non-blocking until the end
// (restore_startup_terminal gives its flags back). -1 when there is none.
int open_display_output() noexcept;

// The terminal display's screen on standard output: the alternate screen buffer, cleared,
// with the cursor hidden. enter_display_screen is false, with nothing changed, when standard
// output is no terminal or cannot be written; leave_display_screen clears it with the cursor
// home, then goes back to the normal screen with the cursor shown (restore_startup_terminal
// does the same): a terminal with one screen only is left blank. Once the screen has
// been left, the terminal display writes nothing more. Both idempotent; leaving is
// async-signal-safe. The sequences come from $TERM's description, read on the first entering.
bool enter_display_screen() noexcept;
void leave_display_screen() noexcept;

// What leaving the display screen writes first, after a CAN that ends any sequence cut short:
// what takes away an image that the display left in the terminal. Set once, by the display
// thread, at most 256 bytes; false (nothing changed) otherwise. A leaving that has begun
// already writes it or not, whole.
bool set_display_farewell(std::string_view bytes) noexcept;

// The sequences of the terminal whose display screen was entered; the standard ones before
// then. Set by enter_display_screen: read them on the thread that called it.
const TerminalSequences& display_sequences() noexcept;

// Brackets each write of the terminal display's frames, so that the terminal is never given
// back in the middle of one: begin_display_output is false once the terminal is given back
// (nothing may be written then); after true, end_display_output must follow the write.
bool begin_display_output() noexcept;
void end_display_output() noexcept;

// What the start-up terminal's give-back steps (tty.h) do to the screen. After a crash, in a
// signal handler: the screen left without waiting for the writes of frames (the thread that
// crashed may be one of them). Async-signal-safe.
void leave_display_screen_after_crash() noexcept;
// After a stop, in the foreground again: the screen entered again, with the cursor hidden,
// where it had been entered, and a redraw requested.
void enter_display_screen_again() noexcept;
// Whether the display is to draw the screen again whole; true once per request.
bool take_redraw_request() noexcept;
// Gives back the flags of standard output's own description, where open_display_output made
// it non-blocking. Async-signal-safe.
void give_back_display_output() noexcept;

}  // namespace quorlane
