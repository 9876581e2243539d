// The final wait for a key, and the observer that sees every key as it goes down.
#pragma once

#include <atomic>
#include <cstdint>

namespace quorlane {

// Scan bytes in the PC keyboard's set 1: a make code below 80h for a key going down, the
// same code with bit 7 set for it coming up, E0h or E1h before the code of an extended key.
inline constexpr std::uint8_t scan_prefix_extended = 0xE0;
inline constexpr std::uint8_t scan_prefix_pause = 0xE1;
inline constexpr std::uint8_t scan_break_bit = 0x80;
inline constexpr std::uint8_t scan_num_lock = 0x45;
inline constexpr std::uint8_t scan_scroll_lock = 0x46;
inline constexpr std::uint8_t scan_space = 0x39;

struct ShiftState {
  bool ctrl = false;
  bool alt = false;
};

enum class KeyDisposition { pass_on, absorb };

// Set by wait_for_key, cleared by observe_key_event on the next key going down. The wait
// and the observer may run on different threads; each access is one atomic operation.
inline std::atomic<bool> key_wait_pending{false};

// Waits until a key goes down after the wait began. The program always passes 0, no limit;
// a positive limit also ends the wait once that many seconds have gone by. With no keyboard
// the wait ends at once.
void wait_for_key(std::int32_t time_limit_seconds);

// Sees one scan byte from the keyboard: ends a pending wait on a make code, and absorbs
// Ctrl+NumLock and Ctrl+Alt+ScrollLock (the PC's pause and break keys).
KeyDisposition observe_key_event(std::uint8_t scan_byte, ShiftState shift);

// observe_key_event sees the keyboard from attach_key_observer until detach_key_observer.
void attach_key_observer() noexcept;
void detach_key_observer() noexcept;

// The host hands each scan byte here as the key event happens, on whichever thread learns
// of it; it reaches observe_key_event while the observer is attached.
void report_key_event(std::uint8_t scan_byte, ShiftState shift) noexcept;

}  // namespace quorlane
