// The keyboard of a terminal: the final wait counts the bytes that arrive and reads none;
// the error prompt's flush and one-key read.
#include "platform/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

#include "platform/terminal.h"
#include "support/pseudo_terminal.h"

namespace quorlane {
namespace {

using testing::run_on_pseudo_terminal;

std::vector<std::uint8_t> observed;

KeyDisposition record_key(std::uint8_t scan_byte, ShiftState) {
  observed.push_back(scan_byte);
  return KeyDisposition::pass_on;
}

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

// Polls the wait until the observer has seen `count` keys, or a second has passed.
void poll_until_observed(std::size_t count) {
  for (int poll = 0; poll < 200 && observed.size() < count; ++poll)
    poll_key_wait();
}

TEST(KeyboardTest, FinalWaitSeesOnlyKeysAfterItBeganAndLeavesThemQueued) {
  const std::string verdict = run_on_pseudo_terminal([](int master) -> std::string {
    enter_key_input_mode();
    attach_key_observer(record_key);
    if (!keyboard_present()) return "a terminal on standard input is no keyboard";
    // Typed during the workload: queued, but no key going down for the wait.
    if (::write(master, "ab", 2) != 2) return "cannot type";
    wait_until_queued(2);
    begin_key_wait();
    for (int poll = 0; poll < 5; ++poll)
      poll_key_wait();
    if (!observed.empty()) return "a key typed before the wait was seen";
    if (::write(master, "c", 1) != 1) return "cannot type";
    poll_until_observed(1);
    if (observed != std::vector<std::uint8_t>{scan_terminal_byte})
      return "the key was not seen once";
    if (queued_input() != 3) return "the wait took keys from the input";
    poll_key_wait();
    if (observed.size() != 1) return "one key was seen twice";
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
    flush_type_ahead();
    if (queued_input() != 0) return "the type-ahead was not emptied";
    if (::write(master, "zw", 2) != 2) return "cannot type";
    read_one_key();
    if (queued_input() != 1) return "not exactly one key was taken";
    restore_startup_terminal();
    return "";
  });
  EXPECT_EQ(verdict, "");
}

TEST(KeyboardTest, NoTerminalAndNoWindowIsNoKeyboard) {
  const std::string verdict = run_on_pseudo_terminal([](int) -> std::string {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    if (keyboard_present()) return "a keyboard without a terminal or a window";
    // The prompt's read does not wait for a key that cannot come.
    flush_type_ahead();
    read_one_key();
    return "";
  });
  EXPECT_EQ(verdict, "");
}

}  // namespace
}  // namespace quorlane
