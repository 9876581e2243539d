// The PC keyboard's set-1 scan codes for the keys that SDL reports.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace quorlane {

// The bytes that the PC keyboard sends for one key event, in order.
struct ScanSequence {
  std::uint8_t bytes[6] = {};
  int length = 0;
};

// What the PC keyboard sends for `key` going down (`down`) or coming up: the make code, or
// the break code (make code | 80h), after an E0h prefix for an extended key. Print Screen
// and Pause send their multi-byte sequences (Pause with Ctrl held is Break; Pause sends
// nothing on coming up). A key that the PC keyboard does not have is reported as the space
// bar, so that it still counts as a key.
ScanSequence scan_sequence(SDL_Scancode key, bool down, bool ctrl_held);

}  // namespace quorlane
