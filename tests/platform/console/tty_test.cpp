// The terminal found at start, taken over and given back, on a pseudo-terminal.
#include "platform/console/tty.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/console/display_screen.h"
#include "support/pseudo_terminal.h"

namespace quorlane {
namespace {

using testing::queued_input;
using testing::read_terminal_output;
using testing::run_on_pseudo_terminal;
using testing::wait_until_queued;

// What entering and leaving the display screen write under a few values of TERM, as the
// terminfo entries of Debian's ncurses-base give them. Leaving begins with a CAN and clears the
// screen, with the cursor home, before it leaves it.
struct ScreenCase {
  const char* term;  // nullptr: TERM unset
  std::string_view enter;
  std::string_view leave;
};
constexpr ScreenCase screen_cases[] = {
    {"xterm-256color", "\x1b[?1049h\x1b[22;0;0t\x1b[?25l",
     "\x18\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[?12l\x1b[?25h\x1b[?1049l\x1b[23;0;0t"},
    {"tmux-256color", "\x1b[?1049h\x1b[?25l",
     "\x18\x1b[m\x0f\x1b[H\x1b[J\x1b[34h\x1b[?25h\x1b[?1049l"},
    // GNU screen ignores the alternate screen by default: the clearing is what takes the
    // picture away there.
    {"screen", "\x1b[?1049h\x1b[?25l", "\x18\x1b[m\x0f\x1b[H\x1b[J\x1b[34h\x1b[?25h\x1b[?1049l"},
    // The console has no alternate screen: the standard sequence stands in for it alone.
    {"linux", "\x1b[?1049h\x1b[?25l\x1b[?1c",
     "\x18\x1b[m\x0f\x1b[H\x1b[J\x1b[?25h\x1b[?0c\x1b[?1049l"},
    // Described without any of them, unknown, or not named: the standard sequences.
    {"dumb", "\x1b[?1049h\x1b[?25l", "\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l"},
    {"quorlane-no-such-terminal", "\x1b[?1049h\x1b[?25l",
     "\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l"},
    {nullptr, "\x1b[?1049h\x1b[?25l", "\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l"},
};

void set_term(const char* term) {
  if (term != nullptr) {
    ::setenv("TERM", term, 1);
  } else {
    ::unsetenv("TERM");
  }
}

// TERM for the length of a test in this process, then as it was.
class TermVariable {
 public:
  explicit TermVariable(const char* term) {
    if (const char* found = std::getenv("TERM")) before_ = found;
    set_term(term);
  }
  ~TermVariable() { set_term(before_ ? before_->c_str() : nullptr); }

 private:
  std::optional<std::string> before_;
};

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalTest, DisplayRunGivesTheTerminalBackExactlyAndLeavesTypedKeysQueued) {
  const ScreenCase& xterm = screen_cases[0];
  const std::string verdict = run_on_pseudo_terminal([&xterm](int master) -> std::string {
    set_term(xterm.term);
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
    if (read_terminal_output(master) != xterm.enter) return "no alternate screen";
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
    if (read_terminal_output(master) != xterm.leave) {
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

TEST(TerminalTest, ScreenSequencesComeFromTheDescriptionOfTerm) {
  for (const ScreenCase& screen : screen_cases) {
    const std::string verdict = run_on_pseudo_terminal([&screen](int master) -> std::string {
      set_term(screen.term);
      record_startup_terminal();
      if (!enter_display_screen()) return "the display screen was refused";
      if (read_terminal_output(master) != screen.enter) return "entered with other sequences";
      leave_display_screen();
      if (read_terminal_output(master) != screen.leave) return "left with other sequences";
      return "";
    });
    EXPECT_EQ(verdict, "") << (screen.term ? screen.term : "TERM unset");
  }
}

// An image that the display left in the terminal is taken away first, once, when the screen is
// left; then the screen goes as always.
TEST(TerminalTest, LeavingTheScreenWritesTheFarewellFirst) {
  const std::string verdict = run_on_pseudo_terminal([](int master) -> std::string {
    set_term(nullptr);
    if (!enter_display_screen()) return "the display screen was refused";
    read_terminal_output(master);
    if (!set_display_farewell("\x1b_Ga=d\x1b\\")) return "the farewell was refused";
    if (set_display_farewell("again")) return "a second farewell was taken";
    if (set_display_farewell(std::string(300, 'x'))) return "a farewell too long was taken";
    leave_display_screen();
    if (read_terminal_output(master) !=
        std::string("\x18\x1b_Ga=d\x1b\\") + std::string(screen_cases[6].leave)) {
      return "left without the farewell first";
    }
    return "";
  });
  EXPECT_EQ(verdict, "");
}

// The frames' sequences follow the terminal whose screen was entered; before, the standard.
TEST(TerminalTest, DisplaySequencesAreThoseOfTheEnteredTerminal) {
  const std::string verdict = run_on_pseudo_terminal([](int master) -> std::string {
    ::setenv("TERM", "xterm-256color", 1);
    if (display_sequences().reset_attributes != "\x1b[0m") return "not standard before";
    if (!enter_display_screen()) return "the display screen was refused";
    read_terminal_output(master);
    const TerminalSequences& sequences = display_sequences();
    if (sequences.reset_attributes != "\x1b(B\x1b[m" || sequences.clear != "\x1b[H\x1b[2J") {
      return "not xterm's after";
    }
    return "";
  });
  EXPECT_EQ(verdict, "");
}

TEST(TerminalDescriptionTest, ReadsTheSequencesOfTheNamedTerminal) {
  const TerminalSequences standard;
  const TerminalDescription xterm = read_terminal_description("xterm-256color");
  EXPECT_TRUE(xterm.found);
  EXPECT_TRUE(xterm.can_show_display);
  EXPECT_EQ(xterm.sequences.move_cursor, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(xterm.sequences.move_forward, "\x1b[%p1%dC");
  EXPECT_EQ(xterm.sequences.clear, "\x1b[H\x1b[2J");
  EXPECT_EQ(xterm.sequences.reset_attributes, "\x1b(B\x1b[m");

  // The vt100's delays ($<5>, $<2>, $<50>) are left out; it has no alternate screen, but a
  // clear, which is enough for the display.
  const TerminalDescription vt100 = read_terminal_description("vt100");
  EXPECT_TRUE(vt100.can_show_display);
  EXPECT_EQ(vt100.sequences.move_cursor, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(vt100.sequences.reset_attributes, "\x1b[m\x0f");
  EXPECT_EQ(vt100.sequences.clear, "\x1b[H\x1b[J");
  EXPECT_EQ(vt100.sequences.enter_alternate_screen, standard.enter_alternate_screen);

  // Neither a terminal that cannot address its cursor nor an unknown one can show the display;
  // both get the standard sequences, and nothing is printed or ended on the way.
  for (const char* name : {"dumb", "quorlane-no-such-terminal"}) {
    const TerminalDescription description = read_terminal_description(name);
    EXPECT_EQ(description.found, std::string_view(name) == "dumb") << name;
    EXPECT_FALSE(description.can_show_display) << name;
    EXPECT_TRUE(description.sequences == standard) << name;
  }
}

TEST(TerminalDescriptionTest, TermDecidesWhetherTheDisplayCanBeShown) {
  for (const auto& [term, can] : {std::pair{"xterm-256color", true}, std::pair{"screen", true},
                                  std::pair{"dumb", false}, std::pair{"quorlane-no-such", false}}) {
    const TermVariable variable(term);
    EXPECT_EQ(terminal_can_show_display(), can) << term;
  }
  const TermVariable unset(nullptr);
  EXPECT_FALSE(terminal_can_show_display()) << "TERM unset";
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

// The cursor's movements are filled in with numbers only: a description whose string asks for
// a string, or for a parameter that is not passed, is not used.
TEST(TerminalTest, OnlyStringsThatTakeTheirNumbersAreUsed) {
  struct Case {
    const char* format;
    int parameters;
    bool usable;
  };
  const Case cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", 2, true},
      {"\x1b[%p1%dC", 1, true},
      {"\x1b[%p1%{1}%+%d;%p2%'!'%+%cH", 2, true},  // constants and arithmetic
      {"\x1b[%p1%03d;%p2%:-3dH", 2, true},         // widths and flags
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m", 1, true},
      {"%%s is a percent sign", 0, true},
      {"\x1b[%p1%s;%p2%dH", 2, false},  // a string parameter
      {"\x1b[%p1%:-10s", 1, false},
      {"\x1b[%p1%l%dH", 1, false},      // the length of a string
      {"\x1b[%p1%d;%p3%dH", 2, false},  // a parameter that is not passed
      {"\x1b[%p1%dC", 0, false},
      {"\x1b[%p", 1, false},  // cut short
      {"\x1b[%{12", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(takes_only_number_parameters(c.format, c.parameters), c.usable) << c.format;
  }
}

}  // namespace
}  // namespace quorlane
