// The set-1 table of the 101/102-key PC keyboard, indexed by SDL's (USB HID) scan codes.
#include "platform/display/scan_codes.h"

#include <array>

#include "machine/keys/key_wait.h"

namespace quorlane {
namespace {

// A key's make code, and whether it is an extended key (sent after E0h).
struct KeyCode {
  // Zero marks a slot that no PC key fills; scan_sequence tests for it.
  std::uint8_t make = 0;
  bool extended = false;
};

// Evaluated at compile time. Every slot starts with make 0 and only the keys named below are
// filled. Pause and Print Screen are left out because scan_sequence answers them before it looks
// at the table.
constexpr std::array<KeyCode, SDL_NUM_SCANCODES> build_key_codes() {
  std::array<KeyCode, SDL_NUM_SCANCODES> codes{};
  const auto plain = [&codes](SDL_Scancode key, std::uint8_t make) { codes[key] = {make, false}; };
  const auto extended = [&codes](SDL_Scancode key, std::uint8_t make) {
    codes[key] = {make, true};
  };
  // Letters, in the order of the alphabet.
  constexpr std::uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // SDL numbers A to Z consecutively, so i = 2 is SDL_SCANCODE_C and takes letters[2], 2Eh.
  for (int i = 0; i < 26; ++i) {
    plain(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), letters[i]);
  }
  // 1 ... 9, then 0: the top row.
  for (int i = 0; i < 10; ++i) {
    // SDL places 0 after 9, as the make codes do: i = 9 is SDL_SCANCODE_0 with 02h + 9 = 0Bh.
    plain(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), static_cast<std::uint8_t>(0x02 + i));
  }
  plain(SDL_SCANCODE_RETURN, 0x1C);
  plain(SDL_SCANCODE_ESCAPE, 0x01);
  plain(SDL_SCANCODE_BACKSPACE, 0x0E);
  plain(SDL_SCANCODE_TAB, 0x0F);
  plain(SDL_SCANCODE_SPACE, scan_space);
  plain(SDL_SCANCODE_MINUS, 0x0C);
  plain(SDL_SCANCODE_EQUALS, 0x0D);
  plain(SDL_SCANCODE_LEFTBRACKET, 0x1A);
  plain(SDL_SCANCODE_RIGHTBRACKET, 0x1B);
  plain(SDL_SCANCODE_BACKSLASH, 0x2B);
  // Shares 2Bh with the backslash: two SDL codes lead to one make code.
  plain(SDL_SCANCODE_NONUSHASH, 0x2B);
  plain(SDL_SCANCODE_SEMICOLON, 0x27);
  plain(SDL_SCANCODE_APOSTROPHE, 0x28);
  plain(SDL_SCANCODE_GRAVE, 0x29);
  plain(SDL_SCANCODE_COMMA, 0x33);
  plain(SDL_SCANCODE_PERIOD, 0x34);
  plain(SDL_SCANCODE_SLASH, 0x35);
  plain(SDL_SCANCODE_CAPSLOCK, 0x3A);
  // F1 to F10 run from 3Bh to 44h. F11 and F12 do not continue that run, so they are set on their
  // own.
  for (int i = 0; i < 10; ++i) {
    plain(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), static_cast<std::uint8_t>(0x3B + i));
  }
  plain(SDL_SCANCODE_F11, 0x57);
  plain(SDL_SCANCODE_F12, 0x58);
  plain(SDL_SCANCODE_SCROLLLOCK, scan_scroll_lock);
  // These keys share their make codes with the keypad: Home and keypad 7 are both 47h. Only the
  // extended flag, and so the E0h prefix, tells them apart.
  extended(SDL_SCANCODE_INSERT, 0x52);
  extended(SDL_SCANCODE_HOME, 0x47);
  extended(SDL_SCANCODE_PAGEUP, 0x49);
  extended(SDL_SCANCODE_DELETE, 0x53);
  extended(SDL_SCANCODE_END, 0x4F);
  extended(SDL_SCANCODE_PAGEDOWN, 0x51);
  extended(SDL_SCANCODE_RIGHT, 0x4D);
  extended(SDL_SCANCODE_LEFT, 0x4B);
  extended(SDL_SCANCODE_DOWN, 0x50);
  extended(SDL_SCANCODE_UP, 0x48);
  plain(SDL_SCANCODE_NUMLOCKCLEAR, scan_num_lock);
  extended(SDL_SCANCODE_KP_DIVIDE, 0x35);
  plain(SDL_SCANCODE_KP_MULTIPLY, 0x37);
  plain(SDL_SCANCODE_KP_MINUS, 0x4A);
  plain(SDL_SCANCODE_KP_PLUS, 0x4E);
  extended(SDL_SCANCODE_KP_ENTER, 0x1C);
  // The keypad's digits 1 ... 9, then 0 and the point.
  constexpr std::uint8_t keypad[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D,
                                       0x47, 0x48, 0x49, 0x52, 0x53};
  // Relies on SDL's order of KP_1 to KP_9, KP_0, KP_PERIOD: i = 9 is keypad 0 with 52h, i = 10 the
  // point with 53h.
  for (int i = 0; i < 11; ++i) {
    plain(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i), keypad[i]);
  }
  plain(SDL_SCANCODE_NONUSBACKSLASH, 0x56);
  extended(SDL_SCANCODE_APPLICATION, 0x5D);
  plain(SDL_SCANCODE_LCTRL, 0x1D);
  plain(SDL_SCANCODE_LSHIFT, 0x2A);
  plain(SDL_SCANCODE_LALT, 0x38);
  extended(SDL_SCANCODE_LGUI, 0x5B);
  extended(SDL_SCANCODE_RCTRL, 0x1D);
  plain(SDL_SCANCODE_RSHIFT, 0x36);
  extended(SDL_SCANCODE_RALT, 0x38);
  extended(SDL_SCANCODE_RGUI, 0x5C);
  extended(SDL_SCANCODE_MUTE, 0x20);
  extended(SDL_SCANCODE_VOLUMEDOWN, 0x2E);
  extended(SDL_SCANCODE_VOLUMEUP, 0x30);
  extended(SDL_SCANCODE_AUDIOPLAY, 0x22);
  extended(SDL_SCANCODE_AUDIOSTOP, 0x24);
  extended(SDL_SCANCODE_AUDIONEXT, 0x19);
  extended(SDL_SCANCODE_AUDIOPREV, 0x10);
  plain(SDL_SCANCODE_INTERNATIONAL1, 0x73);
  plain(SDL_SCANCODE_INTERNATIONAL3, 0x7D);
  return codes;
}

constexpr std::array<KeyCode, SDL_NUM_SCANCODES> key_codes = build_key_codes();

// Copies the bytes in order and counts them in length. The list may hold at most six, the size of
// the array, which Pause fills exactly; the count is not checked here.
ScanSequence sequence_of(std::initializer_list<std::uint8_t> bytes) {
  ScanSequence sequence;
  for (const std::uint8_t byte : bytes) {
    sequence.bytes[sequence.length++] = byte;
  }
  return sequence;
}

}  // namespace

ScanSequence scan_sequence(SDL_Scancode key, bool down, bool ctrl_held) {
  const std::uint8_t e0 = scan_prefix_extended;
  if (key == SDL_SCANCODE_PAUSE) {
    // An empty sequence, length 0: the bytes sent on going down already include the break codes
    // 9Dh and C5h.
    if (!down) return {};
    if (ctrl_held) return sequence_of({e0, 0x46, e0, 0xC6});
    return sequence_of({scan_prefix_pause, 0x1D, 0x45, scan_prefix_pause, 0x9D, 0xC5});
  }
  // Print Screen comes with a fake left Shift around it.
  if (key == SDL_SCANCODE_PRINTSCREEN) {
    // Coming up undoes going down in reverse order: the key's break code B7h (37h | 80h) first,
    // then the fake Shift's AAh (2Ah | 80h).
    return down ? sequence_of({e0, 0x2A, e0, 0x37}) : sequence_of({e0, 0xB7, e0, 0xAA});
  }
  KeyCode code{scan_space, false};
  // The range is tested before the index is used, so a scan code outside the table keeps the space
  // bar, as an empty slot does.
  if (key >= 0 && key < SDL_NUM_SCANCODES && key_codes[key].make != 0) code = key_codes[key];
  // The break bit goes on the make code alone, never on the prefix: right Ctrl coming up gives
  // E0h, then 1Dh | 80h = 9Dh.
  const std::uint8_t byte =
      down ? code.make : static_cast<std::uint8_t>(code.make | scan_break_bit);
  if (code.extended) return sequence_of({e0, byte});
  return sequence_of({byte});
}

}  // namespace quorlane
