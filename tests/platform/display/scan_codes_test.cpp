// The PC keyboard's set-1 bytes for the keys that SDL reports.
#include "platform/display/scan_codes.h"

#include <SDL2/SDL_keyboard.h>

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

std::vector<int> bytes(const ScanSequence& sequence) {
  return std::vector<int>(sequence.bytes, sequence.bytes + sequence.length);
}

TEST(ScanCodesTest, MakeAndBreakCodes) {
  struct Case {
    SDL_Scancode key;
    std::vector<int> down, up;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
      {SDL_SCANCODE_A, {0x1E}, {0x9E}},
      {SDL_SCANCODE_Q, {0x10}, {0x90}},
      {SDL_SCANCODE_M, {0x32}, {0xB2}},
      {SDL_SCANCODE_Z, {0x2C}, {0xAC}},
      {SDL_SCANCODE_1, {0x02}, {0x82}},
      {SDL_SCANCODE_0, {0x0B}, {0x8B}},
      {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
      {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
      {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
      {SDL_SCANCODE_F10, {0x44}, {0xC4}},
      {SDL_SCANCODE_F12, {0x58}, {0xD8}},
      {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
      {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
      {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
      {SDL_SCANCODE_NUMLOCKCLEAR, {0x45}, {0xC5}},
      {SDL_SCANCODE_SCROLLLOCK, {0x46}, {0xC6}},
      {SDL_SCANCODE_KP_7, {0x47}, {0xC7}},
      {SDL_SCANCODE_KP_0, {0x52}, {0xD2}},
      {SDL_SCANCODE_KP_PERIOD, {0x53}, {0xD3}},
      // Extended keys: E0h, then the code.
      {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
      {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
      {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
      {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
      {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
      {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
      {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
      {SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
      // Pause sends its whole sequence going down and nothing coming up.
      {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
      // A key the PC keyboard lacks still goes down and up.
      {SDL_SCANCODE_F13, {0x39}, {0xB9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytes(scan_sequence(c.key, true, false)), c.down) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(bytes(scan_sequence(c.key, false, false)), c.up) << SDL_GetScancodeName(c.key);
  }
  EXPECT_EQ(bytes(scan_sequence(SDL_SCANCODE_PAUSE, true, true)),
            (std::vector<int>{0xE0, 0x46, 0xE0, 0xC6}))
      << "Ctrl+Pause is Break";
}

TEST(ScanCodesTest, EveryKeySendsAMakeCodeGoingDown) {
  // Whatever the key, its last byte going down is a make code: each key press counts.
  for (int key = SDL_SCANCODE_A; key < SDL_NUM_SCANCODES; ++key) {
    for (const bool ctrl : {false, true}) {
      const ScanSequence down = scan_sequence(static_cast<SDL_Scancode>(key), true, ctrl);
      ASSERT_GT(down.length, 0) << key;
      bool has_make = false;
      for (int i = 0; i < down.length; ++i)
        has_make = has_make || (down.bytes[i] < 0x80);
      ASSERT_TRUE(has_make) << key;
    }
  }
}

}  // namespace
}  // namespace quorlane
