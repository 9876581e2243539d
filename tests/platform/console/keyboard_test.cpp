// The keyboard of a terminal: the final wait counts the bytes that arrive and reads none;
// the error prompt's flush and one-key read.
#include "platform/console/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/console/tty.h"
#include "support/pseudo_terminal.h"

namespace quorlane {
namespace {

using testing::queued_input;
using testing::run_on_pseudo_terminal;
using testing::wait_until_queued;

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
    // Typed during the workload: queued, but no key going down for the wait. The bytes are
    // waited for in the queue, not by polling the key wait, which would hand them to the
    // observer.
    if (::write(master, "ab", 2) != 2) return "cannot type";
    if (!wait_until_queued(2)) return "the typed keys did not arrive";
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
    if (!wait_until_queued(2)) return "the typed keys did not arrive";
    flush_terminal_type_ahead();
    if (queued_input() != 0) return "the type-ahead was not emptied";
    if (::write(master, "zw", 2) != 2) return "cannot type";
    if (!wait_until_queued(2)) return "the typed keys did not arrive";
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
