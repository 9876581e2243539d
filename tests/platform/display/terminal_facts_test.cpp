// The terminal's facts: its own answer before the environment, tmux's version from what tmux
// puts there, and the cell size from the window size before the terminal's answer.
#include "platform/display/terminal_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlane {
namespace {

// Each fact as "value (source)" or "null: reason", in the report's order.
std::vector<std::string> shown(const std::vector<NamedFact>& facts) {
  std::vector<std::string> texts;
  for (const NamedFact& named : facts) {
    const HostFact& fact = named.fact;
    texts.push_back(named.key + " = " +
                    (fact.is_told() ? std::get<std::string>(fact.value) + " (" + fact.source + ")"
                                    : "null: " + fact.reason));
  }
  return texts;
}

TEST(TerminalFactsTest, TheTerminalsOwnWordFirstThenItsEnvironment) {
  const struct {
    const char* name;
    TerminalFactSources sources;
    std::vector<std::string> facts;
  } cases[] = {
      {"kitty answers",
       {.version_answer = "kitty(0.26.5)",
        .term = "xterm-kitty",
        .window_cell = {10, 21},
        .answered_cell = {9, 18}},
       {"terminal = kitty(0.26.5) (XTVERSION (CSI > 0 q))",
        "multiplexer = none (TMUX and STY, both unset)", "cell_pixels = 10 x 21 (TIOCGWINSZ)"}},
      {"inside tmux",
       {.term_program = "tmux",
        .term_program_version = "3.3a",
        .term = "tmux-256color",
        .tmux = "/tmp/tmux-0/default,123,0"},
       {"terminal = tmux 3.3a (TERM_PROGRAM and TERM_PROGRAM_VERSION)",
        "multiplexer = tmux 3.3a (TMUX and TERM_PROGRAM_VERSION)",
        "cell_pixels = null: TIOCGWINSZ gives no pixel size, and the terminal was not asked CSI "
        "16 t or did not answer"}},
      // tmux answers for itself where the environment was cleared.
      {"tmux answers",
       {.version_answer = "tmux 3.3a", .term = "xterm-256color", .window_cell = {8, 16}},
       {"terminal = tmux 3.3a (XTVERSION (CSI > 0 q))",
        "multiplexer = tmux 3.3a (XTVERSION (CSI > 0 q))", "cell_pixels = 8 x 16 (TIOCGWINSZ)"}},
      // A terminal program's own variables left behind by the terminal tmux runs in are not
      // tmux's version.
      {"tmux without its variables",
       {.term_program = "WezTerm", .term = "screen", .tmux = "/tmp/tmux-0/default,1,0"},
       {"terminal = WezTerm (TERM_PROGRAM)", "multiplexer = tmux (TMUX)",
        "cell_pixels = null: TIOCGWINSZ gives no pixel size, and the terminal was not asked CSI "
        "16 t or did not answer"}},
      {"GNU screen, cell answered",
       {.term = "screen.xterm-256color", .sty = "4242.pts-1.host", .answered_cell = {8, 16}},
       {"terminal = screen.xterm-256color (TERM)", "multiplexer = GNU screen (STY)",
        "cell_pixels = 8 x 16 (CSI 16 t)"}},
      {"nothing told",
       {.term_program = "", .term = nullptr, .tmux = "", .sty = ""},
       {"terminal = null: the terminal did not answer XTVERSION, and TERM_PROGRAM and TERM are "
        "unset",
        "multiplexer = none (TMUX and STY, both unset)",
        "cell_pixels = null: TIOCGWINSZ gives no pixel size, and the terminal was not asked CSI "
        "16 t or did not answer"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(terminal_facts(c.sources)), c.facts) << c.name;
}

}  // namespace
}  // namespace quorlane
