// The key observer and the final wait.
#include "machine/keys/key_wait.h"

#include <gtest/gtest.h>

#include "machine/program_entry.h"
#include "support/fake_platform.h"

namespace quorlane {
namespace {

// Runs each row through the observer twice, once with a wait pending and once without. The
// disposition must be the same both times, so whether a key is absorbed depends on the scan byte
// and shift state alone, not on the wait.
TEST(ObserveKeyEventTest, WhatEndsAPendingWaitAndWhatIsAbsorbed) {
  struct Case {
    const char* name;
    std::uint8_t scan_byte;
    ShiftState shift;
    bool ends_wait;
    KeyDisposition disposition;
  };
  constexpr ShiftState none{}, ctrl{true, false}, ctrl_alt{true, true}, alt{false, true};
  // A byte with bit 80h set never ends the wait: 9Eh is 1Eh + 80h and C5h is 45h + 80h, the same
  // keys coming up, and the prefixes E0h and E1h have that bit too. Absorbing a key and ending the
  // wait are separate results: Ctrl+ScrollLock ends it yet is passed on.
  const Case cases[] = {
      {"ordinary key", 0x1E, none, true, KeyDisposition::pass_on},
      {"modifier alone", 0x1D, ctrl, true, KeyDisposition::pass_on},
      {"key released", 0x9E, none, false, KeyDisposition::pass_on},
      {"extended prefix", 0xE0, none, false, KeyDisposition::pass_on},
      {"pause prefix", 0xE1, ctrl, false, KeyDisposition::pass_on},
      {"Ctrl+NumLock", 0x45, ctrl, true, KeyDisposition::absorb},
      {"Ctrl+Alt+NumLock", 0x45, ctrl_alt, true, KeyDisposition::absorb},
      {"NumLock alone", 0x45, none, true, KeyDisposition::pass_on},
      {"Ctrl+Alt+ScrollLock", 0x46, ctrl_alt, true, KeyDisposition::absorb},
      {"Ctrl+ScrollLock (break)", 0x46, ctrl, true, KeyDisposition::pass_on},
      {"Alt+ScrollLock", 0x46, alt, true, KeyDisposition::pass_on},
      {"Ctrl+NumLock released", 0xC5, ctrl, false, KeyDisposition::pass_on},
  };
  for (const Case& c : cases) {
    // Set again for each row, since a row that ends the wait leaves the flag false.
    key_wait_pending.store(true);
    EXPECT_EQ(observe_key_event(c.scan_byte, c.shift), c.disposition) << c.name;
    EXPECT_EQ(key_wait_pending.load(), !c.ends_wait) << c.name;
    // Without a pending wait the observer changes nothing it does not absorb.
    key_wait_pending.store(false);
    EXPECT_EQ(observe_key_event(c.scan_byte, c.shift), c.disposition) << c.name;
    EXPECT_FALSE(key_wait_pending.load()) << c.name;
  }
}

TEST(WaitForKeyTest, EndsAtOnceWithoutAKeyboard) {
  fake_platform::reset();
  wait_for_key(0);
  EXPECT_FALSE(key_wait_pending.load());
  EXPECT_EQ(fake_platform::key_wait_polls(), 0);
}

TEST(WaitForKeyTest, EndsOnTheFirstKeyGoingDownAfterItBegan) {
  fake_platform::reset();
  // The key goes down at the third poll, so a count of 3 shows that the wait neither stopped early
  // nor polled once more.
  fake_platform::set_keyboard(true, {3});
  wait_for_key(0);
  EXPECT_FALSE(key_wait_pending.load());
  EXPECT_EQ(fake_platform::key_wait_polls(), 3);
}

TEST(WaitForKeyTest, KeysReleasedOrTypedWithoutTheObserverDoNotEndIt) {
  fake_platform::reset();
  fake_platform::set_keyboard(true, {2});
  detach_key_observer();
  // Raised by hand, so that events can be reported one at a time without entering the polling
  // loop.
  key_wait_pending.store(true);
  report_key_event(0x1E, {});
  EXPECT_TRUE(key_wait_pending.load()) << "a detached observer saw the key";
  // Needed for the second half, where the release must reach the observer to prove anything; it
  // also leaves the observer attached for the tests that follow.
  attach_key_observer();
  report_key_event(0x9E, {});
  EXPECT_TRUE(key_wait_pending.load()) << "a key coming up ended the wait";
  key_wait_pending.store(false);
}

TEST(WaitForKeyTest, APositiveTimeLimitEndsTheWaitWithoutAKey) {
  fake_platform::reset();
  fake_platform::set_keyboard(true);
  // Each clock reading moves time on by 0.25 s, so the limit of 2 s is reached after 2 / 0.25 = 8
  // polls, with no real delay.
  fake_platform::set_monotonic_step(0.25);
  wait_for_key(2);
  EXPECT_FALSE(key_wait_pending.load());
  // One reading when the wait begins, then one per poll until two seconds have gone by.
  EXPECT_EQ(fake_platform::key_wait_polls(), 8);
}

// The program looks at the screen once the wait has begun, keyboard or none; a key that goes
// down meanwhile ends the wait.
TEST(WaitForKeyTest, TheProgramSeesTheFinalScreenOnceTheWaitHasBegun) {
  for (const bool keyboard : {true, false}) {
    fake_platform::reset();
    fake_platform::set_keyboard(keyboard);
    fake_platform::set_monotonic_step(0.25);
    int looks = 0;
    entered_program = {.at_final_screen =
                           [](void* looks) noexcept {
                             ++*static_cast<int*>(looks);
                             report_key_event(scan_space, {});
                           },
                       .context = &looks};
    wait_for_key(2);
    // The context points at a local of this iteration, so the entry must be cleared before that
    // counter goes out of scope.
    entered_program = {};
    EXPECT_EQ(looks, 1) << "keyboard: " << keyboard;
    // Zero polls means the flag was already down when the loop would first have polled.
    EXPECT_EQ(fake_platform::key_wait_polls(), 0)
        << "the key that went down as the program looked did not end the wait";
  }
}

}  // namespace
}  // namespace quorlane
