// The terminal found at start, taken over and given back, on a pseudo-terminal.
#include "platform/console/tty.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "support/pseudo_terminal.h"

namespace quorlane {
namespace {

using testing::queued_input;
using testing::read_terminal_output;
using testing::run_on_pseudo_terminal;
using testing::wait_until_queued;

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalTest, DisplayRunGivesTheTerminalBackExactlyAndLeavesTypedKeysQueued) {
  const std::string verdict = run_on_pseudo_terminal([](int master) -> std::string {
    termios found;
    ::tcgetattr(STDIN_FILENO, &found);
    record_startup_terminal();
    enter_key_input_mode();
    termios keys;
    ::tcgetattr(STDIN_FILENO, &keys);
    if (keys.c_lflag & (ICANON | ECHO | ISIG))
      return "still canonical, echoing or with signal keys";
    if (keys.c_cc[VMIN] != 1) return "a read does not wait for one byte";

    if (!enter_display_screen()) return "the display screen was refused";
    if (read_terminal_output(master) != "\x1b[?1049h\x1b[?25l") return "no alternate screen";
    if (!begin_display_output()) return "a frame was refused";
    end_display_output();

    // A key typed during the run stays queued through the give-back, for the shell.
    if (::write(master, "k", 1) != 1) return "cannot type";
    if (!wait_until_queued(1)) return "the typed key did not arrive";
    read_terminal_output(master);
    restore_startup_terminal();
    termios after;
    ::tcgetattr(STDIN_FILENO, &after);
    if (!same_settings(found, after)) return "the settings differ from those found";
    if (queued_input() != 1) return "the typed key was flushed";
    const std::string left = read_terminal_output(master);
    // After the colours and the cursor, the normal screen comes back last.
    if (left.find("\x1b[?25h") == std::string::npos || !left.ends_with("\x1b[?1049l")) {
      return "the normal screen or the cursor did not come back";
    }
    if (begin_display_output()) return "a frame was let through after the give-back";

    restore_startup_terminal();
    if (!read_terminal_output(master).empty()) return "a second give-back wrote again";
    ::tcgetattr(STDIN_FILENO, &after);
    if (!same_settings(found, after)) return "a second give-back changed the settings";
    return "";
  });
  EXPECT_EQ(verdict, "");
}

TEST(TerminalTest, WithoutTheDisplayScreenOnlyTheSettingsComeBack) {
  const std::string verdict = run_on_pseudo_terminal([](int master) -> std::string {
    termios found;
    ::tcgetattr(STDIN_FILENO, &found);
    enter_key_input_mode();  // records the terminal first
    enter_key_input_mode();
    restore_startup_terminal();
    termios after;
    ::tcgetattr(STDIN_FILENO, &after);
    if (!same_settings(found, after)) return "the settings differ from those found";
    if (!read_terminal_output(master).empty()) return "wrote to a terminal it never changed";
    return "";
  });
  EXPECT_EQ(verdict, "");
}

}  // namespace
}  // namespace quorlane
