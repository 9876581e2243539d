// The keyboard of a terminal: the final wait counts the bytes that arrive and reads none;
// the error prompt's flush and one-key read.
#include "platform/console/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

#include "platform/console/tty.h"
#include "support/pseudo_terminal.h"

namespace quorlane {
namespace {

using testing::run_on_pseudo_terminal;

int queued_input() {
  int count = -1;
  ::ioctl(STDIN_FILENO, FIONREAD, &count);
  return count;
}

// Waits until the terminal's input queue holds `count` bytes, or a second has passed. Not
// by polling the key wait: outside a wait that would hand the bytes to the observer.
void wait_until_queued(int count) {
  for (int pause = 0; pause < 1000 && queued_input() < count; ++pause)
    ::usleep(1000);
}

// Polls the wait until the key observer has ended it, or a second has passed.
void poll_until_wait_ends() {
  for (int poll = 0; poll < 200 && key_wait_pending.load(); ++poll)
    poll_terminal_keys();
}

TEST(KeyboardTest, FinalWaitSeesOnlyKeysAfterItBeganAndLeavesThemQueued) {
  const std::string verdict = run_on_pseudo_terminal([](int master) -> std::string {
    enter_key_input_mode();
    attach_key_observer();
    if (!terminal_keyboard_present()) return "a terminal on standard input is no keyboard";
    // Typed during the workload: queued, but no key going down for the wait.
    if (::write(master, "ab", 2) != 2) return "cannot type";
    wait_until_queued(2);
    key_wait_pending.store(true);
    begin_terminal_key_wait();
    for (int poll = 0; poll < 5; ++poll)
      poll_terminal_keys();
    if (!key_wait_pending.load()) return "a key typed before the wait was seen";
    if (::write(master, "c", 1) != 1) return "cannot type";
    poll_until_wait_ends();
    if (key_wait_pending.load()) return "the key was not seen";
    if (queued_input() != 3) return "the wait took keys from the input";
    key_wait_pending.store(true);
    poll_terminal_keys();
    if (!key_wait_pending.load()) return "one key was seen twice";
    key_wait_pending.store(false);
    restore_startup_terminal();
    return "";
  });
  EXPECT_EQ(verdict, "");
}

TEST(KeyboardTest, PromptFlushesTypeAheadAndTakesOneKey) {
  const std::string verdict = run_on_pseudo_terminal([](int master) -> std::string {
    enter_key_input_mode();
    if (::write(master, "xy", 2) != 2) return "cannot type";
    wait_until_queued(2);
    flush_terminal_type_ahead();
    if (queued_input() != 0) return "the type-ahead was not emptied";
    if (::write(master, "zw", 2) != 2) return "cannot type";
    read_terminal_key();
    if (queued_input() != 1) return "not exactly one key was taken";
    restore_startup_terminal();
    return "";
  });
  EXPECT_EQ(verdict, "");
}

TEST(KeyboardTest, NoTerminalOnStandardInputIsNoKeyboard) {
  const std::string verdict = run_on_pseudo_terminal([](int) -> std::string {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    if (terminal_keyboard_present()) return "a keyboard without a terminal";
    // The prompt's read does not wait for a key that cannot come.
    flush_terminal_type_ahead();
    read_terminal_key();
    return "";
  });
  EXPECT_EQ(verdict, "");
}

}  // namespace
}  // namespace quorlane
