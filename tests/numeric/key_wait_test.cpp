// The key observer and the final wait.
#include "numeric/key_wait.h"

#include <gtest/gtest.h>

namespace quorlane {
namespace {

// Feeds scan bytes and shift states to observe_key_event and checks two separate results: whether
// key_wait_pending is cleared, and whether the key is passed on or absorbed. The flag and
// network_installed are globals, so each case sets both before it calls. A second test runs the
// wait itself where no keyboard can end it.
TEST(ObserveKeyEventTest, WhatEndsAPendingWaitAndWhatIsAbsorbed) {
  struct Case {
    const char* name;
    std::uint8_t scan_byte;
    ShiftState shift;
    bool network;
    bool ends_wait;
    KeyDisposition disposition;
  };
  constexpr ShiftState none{}, ctrl{true, false}, ctrl_alt{true, true}, alt{false, true};
  // In these rows a wait ends exactly when the byte's top bit is clear. A release is the key's
  // byte plus 0x80: 0x45 + 0x80 = 0xC5, which neither ends the wait nor is absorbed.
  const Case cases[] = {
      {"ordinary key", 0x1E, none, false, true, KeyDisposition::pass_on},
      {"modifier alone", 0x1D, ctrl, false, true, KeyDisposition::pass_on},
      {"key released", 0x9E, none, false, false, KeyDisposition::pass_on},
      {"extended prefix", 0xE0, none, false, false, KeyDisposition::pass_on},
      {"pause prefix", 0xE1, ctrl, false, false, KeyDisposition::pass_on},
      {"Ctrl+NumLock", 0x45, ctrl, false, true, KeyDisposition::absorb},
      {"Ctrl+Alt+NumLock", 0x45, ctrl_alt, false, true, KeyDisposition::absorb},
      {"NumLock alone", 0x45, none, false, true, KeyDisposition::pass_on},
      {"Ctrl+Alt+ScrollLock", 0x46, ctrl_alt, false, true, KeyDisposition::absorb},
      {"Ctrl+Alt+ScrollLock on a network", 0x46, ctrl_alt, true, true, KeyDisposition::pass_on},
      {"Ctrl+ScrollLock (break)", 0x46, ctrl, false, true, KeyDisposition::pass_on},
      {"Alt+ScrollLock", 0x46, alt, false, true, KeyDisposition::pass_on},
      {"Ctrl+NumLock released", 0xC5, ctrl, false, false, KeyDisposition::pass_on},
  };
  for (const Case& c : cases) {
    network_installed = c.network;
    key_wait_pending.store(true);
    EXPECT_EQ(observe_key_event(c.scan_byte, c.shift), c.disposition) << c.name;
    EXPECT_EQ(key_wait_pending.load(), !c.ends_wait) << c.name;
    // Without a pending wait the observer changes nothing it does not absorb.
    key_wait_pending.store(false);
    EXPECT_EQ(observe_key_event(c.scan_byte, c.shift), c.disposition) << c.name;
    EXPECT_FALSE(key_wait_pending.load()) << c.name;
  }
  // Left true, it would carry over into later tests in this process.
  network_installed = false;
}

TEST(WaitForKeyTest, EndsAtOnceWithoutAKeyboard) {
  // With a keyboard the wait could last until somebody pressed a key.
  if (keyboard_present()) GTEST_SKIP() << "this test process has a keyboard";
  wait_for_key(0);
  EXPECT_FALSE(key_wait_pending.load());
  EXPECT_TRUE(key_observer_attached());
}

}  // namespace
}  // namespace quorlane
