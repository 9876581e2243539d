// The keyboard of a terminal on standard input: a byte arriving is a key going down. Used by
// every display that has no keyboard of its own (the terminal, none).
//
// The final wait counts the bytes that arrive in the terminal's input queue and reads none of
// them, so that the key that ends it stays queued for the shell. A queue too full to take a
// key is emptied first. Where the terminal did not answer the display's queries in time, what
// the queue holds is thrown away when the wait begins, and what arrives during it is read, its
// answers dropped and the rest taken for keys.
#pragma once

#include <cstdint>

#include "machine/keys/key_wait.h"

namespace quorlane {

// A byte from a terminal is a key going down whose code is not known without reading it
// (and reading would take it from the shell); it is reported as the space bar's make code.
inline constexpr std::uint8_t scan_terminal_byte = scan_space;

// A terminal on standard input in whose foreground the process is.
bool terminal_keyboard_present() noexcept;

// The terminal did not answer the display's queries within their bound: its answers may come
// at any time, and the final wait must tell them from keys. From any thread.
void expect_late_terminal_answers() noexcept;

// The final wait: notes how many bytes the queue holds; each poll then reports every byte
// that arrived since as a key going down, and pauses for a few milliseconds.
void begin_terminal_key_wait() noexcept;
void poll_terminal_keys() noexcept;

// The error prompt: throws the queued bytes away; reads one byte, waiting until one comes.
void flush_terminal_type_ahead() noexcept;
void read_terminal_key() noexcept;

// The pause between two looks at the keyboard.
void pause_for_key_poll() noexcept;

}  // namespace quorlane
