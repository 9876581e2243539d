// The terminal found at start: recorded before anything changes it, and given back exactly.
#pragma once

namespace quorlane {

// Records the termios settings of standard input and standard output where they are
// terminals. Call once, at start-up, before anything else touches them.
void record_startup_terminal() noexcept;

// Standard input, where it is a terminal, in non-canonical mode without echo and without
// signal keys: a key going down is a byte arriving, and Ctrl-C is a key like any other.
void enter_key_input_mode() noexcept;

// Puts back what record_startup_terminal found: the termios settings (without flushing the
// input, so that typed keys stay queued for the shell), the normal screen buffer and the
// cursor, if the terminal display had changed them. Async-signal-safe, idempotent.
void restore_startup_terminal() noexcept;

}  // namespace quorlane
