// The terminal found at start: its termios settings recorded before anything changes them,
// and given back exactly, with the display's screen (display_screen.h).
#pragma once

namespace quorlane {

bool standard_input_is_terminal() noexcept;
bool standard_output_is_terminal() noexcept;

// Whether the process is in the foreground of the terminal on standard input (output): false
// only where that terminal is the controlling terminal and another process group (the shell,
// or another job) is its foreground. A run in the background never changes its terminal.
bool standard_input_in_foreground() noexcept;
bool standard_output_in_foreground() noexcept;

// Records the termios settings of standard input and standard output where they are
// terminals, and registers restore_startup_terminal as a give-back step (and
// restore_terminal_after_crash as a crash step). Call once, at
// start-up, before anything else touches them.
void record_startup_terminal() noexcept;

// Standard input, where it is a terminal in whose foreground the process is, in non-canonical
// mode without echo and without signal keys: a key going down is a byte arriving, and Ctrl-C is
// a key like any other. Records the terminal first if record_startup_terminal has not.
// Idempotent.
void enter_key_input_mode() noexcept;

// In key input mode, Ctrl-C (the interrupt key as the terminal was found) raises SIGINT again
// while `signals` is true, for a series of passes that it may stop; the other keys stay bytes.
// Nothing changes outside key input mode, where the terminal's own settings hold.
void set_interrupt_key(bool signals) noexcept;

// Puts back what record_startup_terminal found: the termios settings first (without flushing
// the input, so that typed keys stay queued for the shell) if enter_key_input_mode changed
// them, then the normal screen buffer and the cursor, if the terminal display had changed
// them, written within a bound of a few hundred milliseconds however the terminal reads.
// Async-signal-safe, idempotent.
void restore_startup_terminal() noexcept;

// What a crash can do of restore_startup_terminal, in a signal handler on any thread: leaves
// the display screen and puts the termios settings back, with write and tcsetattr only, from
// what was prepared before. Registered as a crash step by record_startup_terminal.
void restore_terminal_after_crash() noexcept;

// After a stop (SIGCONT): the terminal taken over again as it was before the stop, where the
// run is in the terminal's foreground: key input mode, and the display's screen with the
// cursor hidden, which is then to be drawn again whole (take_redraw_request). Registered as
// a resume step by record_startup_terminal.
void take_over_terminal_again() noexcept;

}  // namespace quorlane
