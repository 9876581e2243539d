// The keyboard as the program sees it: each key going down (and coming up, where the host
// reports it) is handed to one observer as it happens, apart from any buffered input.
//
// Hosts: in a window every SDL key event is a key going down or up (automatic repeats and
// modifier keys alone included); in a terminal, and with no display when standard input is
// a terminal, a byte arriving on standard input is a key going down. With neither there is
// no keyboard.
#pragma once

#include <cstdint>

namespace quorlane {

// Scan bytes in the PC keyboard's set 1: a make code below 80h for a key going down, the
// same code with bit 7 set for it coming up, E0h or E1h before the code of an extended key.
inline constexpr std::uint8_t scan_prefix_extended = 0xE0;
inline constexpr std::uint8_t scan_prefix_pause = 0xE1;
inline constexpr std::uint8_t scan_break_bit = 0x80;
inline constexpr std::uint8_t scan_num_lock = 0x45;
inline constexpr std::uint8_t scan_scroll_lock = 0x46;
// A byte from a terminal is a key going down whose code is not known without reading it
// (and reading would take it from the shell); it is reported as this ordinary make code.
inline constexpr std::uint8_t scan_terminal_byte = 0x39;

struct ShiftState {
  bool ctrl = false;
  bool alt = false;
};

enum class KeyDisposition { pass_on, absorb };

// Called on the thread that learns of the key (a display thread, or the waiting thread).
using KeyObserver = KeyDisposition (*)(std::uint8_t scan_byte, ShiftState shift);

// Attaches the observer; every key event from then on reaches it.
void attach_key_observer(KeyObserver observer) noexcept;
void detach_key_observer() noexcept;
bool key_observer_attached() noexcept;

// Hands one scan byte to the attached observer, if any: the displays call it as their keys
// arrive.
void report_scan_byte(std::uint8_t scan_byte, ShiftState shift) noexcept;

// Whether there is a keyboard at all (a window, or a terminal on standard input).
bool keyboard_present() noexcept;

// The host side of the final wait. begin_key_wait notes what the input holds now;
// poll_key_wait hands to the observer every key that went down since, then pauses for a
// few milliseconds. Neither reads from the input: the key that ends the wait stays queued.
void begin_key_wait() noexcept;
void poll_key_wait() noexcept;

// The error prompt's keyboard: empty the type-ahead; read one key without echo, waiting
// until one comes, and consume it.
void flush_type_ahead() noexcept;
void read_one_key() noexcept;

}  // namespace quorlane
