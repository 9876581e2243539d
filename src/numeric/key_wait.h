// The final wait for a key, and the observer that sees every key as it goes down.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/keyboard.h"

namespace quorlane {

// Set by wait_for_key, cleared by observe_key_event on the next key going down. The wait
// and the observer may run on different threads; each access is one atomic operation.
inline std::atomic<bool> key_wait_pending{false};

// Whether start-up found a network installed; the host has no such check, so it stays false.
inline bool network_installed = false;

// Waits until a key goes down after the wait began. The only time limit the program uses
// is 0, no limit. With no keyboard the wait ends at once.
void wait_for_key(std::int32_t time_limit_seconds);

// Sees one scan byte from the keyboard: ends a pending wait on a make code, and absorbs
// Ctrl+NumLock and Ctrl+Alt+ScrollLock (the host's pause and break keys).
KeyDisposition observe_key_event(std::uint8_t scan_byte, ShiftState shift);

}  // namespace quorlane
