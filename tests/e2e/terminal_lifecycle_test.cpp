// The program's ends at a real terminal (tmux): the error prompt, signals and the give-back
// of the terminal exactly as it was found.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "machine/exit_status.h"
#include "support/pane_run.h"
#include "support/patience.h"
#include "support/process_helpers.h"
#include "support/tmux_session.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;
using testing::TmuxSession;

// The last line of a pane that holds anything but blanks, without trailing blanks.
std::string last_line(const std::string& screen) {
  std::string last;
  std::size_t start = 0;
  while (start < screen.size()) {
    std::size_t end = screen.find('\n', start);
    if (end == std::string::npos) end = screen.size();
    std::string line = screen.substr(start, end - start);
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    if (!line.empty()) last = line;
    start = end + 1;
  }
  return last;
}

// The pane's environment for a run that finds no display server.
constexpr const char* no_display_server = "env -u DISPLAY -u WAYLAND_DISPLAY";

class TerminalLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.started())
        << "tmux did not start (Debian's tmux: scripts/setup.sh --test)";
  }

  // Runs `arguments` from the pane's shell between two records of the terminal settings,
  // then prints the exit status.
  void run_in_pane(const std::string& environment, const std::string& arguments,
                   testing::PaneRun::Job job = testing::PaneRun::Job::foreground) {
    run_.emplace(session_, environment, arguments, job);
  }

  bool wait_for_status(std::chrono::milliseconds timeout) { return run_->wait_for_exit(timeout); }

  // Sends `signal_number` to the running quorlane, found by its process id.
  ::testing::AssertionResult signal_program(int signal_number) {
    const int pid = run_->pid();
    if (pid < 0) return ::testing::AssertionFailure() << "quorlane is not running in the pane";
    if (::kill(pid, signal_number) != 0) return ::testing::AssertionFailure() << "kill failed";
    return ::testing::AssertionSuccess();
  }

  void expect_terminal_as_found() { EXPECT_TRUE(run_->terminal_as_found()); }

  // Whether the run has come to the error prompt, or onto the alternate screen, in time.
  ::testing::AssertionResult wait_for_prompt() {
    if (session_.wait_for_text("Press any key to return to system", testing::patience))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no prompt:\n" << session_.capture();
  }
  ::testing::AssertionResult wait_for_display_screen() {
    if (session_.wait_for(
            [&](const std::string&) { return session_.pane_format("#{alternate_on}") == "1"; },
            testing::patience)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no alternate screen:\n" << session_.capture();
  }

  TmuxSession session_{100, 40};
  std::optional<testing::PaneRun> run_;
};

TEST_F(TerminalLifecycleTest, ErrorPromptTakesOneKeyAndGivesTheTerminalBack) {
  // A window without a display server: error 5 at the mode switch, before anything changed.
  run_in_pane(no_display_server, "--display=window");
  ASSERT_TRUE(wait_for_prompt());
  const std::string screen = session_.capture();
  EXPECT_NE(screen.find("Illegal function call in module MORVEL3  at address "), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("exit="), std::string::npos) << "ended without waiting for a key";
  session_.type("k");
  ASSERT_TRUE(wait_for_status(testing::patience)) << session_.capture();
  EXPECT_NE(session_.capture().find(testing::shown_exit(ExitStatus::error_report)),
            std::string::npos)
      << session_.capture();
  expect_terminal_as_found();
  // The key that answered the prompt was consumed: the shell's new prompt line is empty.
  EXPECT_EQ(last_line(session_.capture()), "$") << session_.capture();
}

// A run in the background of an interactive shell (a job started with &) never changes its
// terminal, whatever it is asked to show: no settings, no alternate screen. Its terminal is no
// keyboard, so the final wait ends at once and the job ends on its own; `auto` takes no
// terminal display, and the terminal display named is refused with a line that says why. With
// tostop on, a run that set the terminal or wrote to it would be stopped by SIGTTOU instead.
TEST_F(TerminalLifecycleTest, BackgroundRunNeverChangesItsTerminal) {
  session_.type("stty tostop", true);
  ASSERT_TRUE(session_.wait_for(
      [&](const std::string&) {
        return testing::shell_output("stty -a -F " + session_.pane_format("#{pane_tty}"))
                   .find(" tostop") != std::string::npos;
      },
      testing::patience));
  const std::string tty = session_.pane_format("#{pane_tty}");
  const std::string screenshot = testing::temporary_path("background.png");
  const struct {
    const char* arguments;
    ExitStatus status;
    const char* said;  // on the terminal, where something must be
  } cases[] = {
      {"--display=none > /dev/null", ExitStatus::complete, nullptr},
      {"--display=auto", ExitStatus::complete, "Result: "},
      {"--display=terminal", ExitStatus::error_report,
       "quorlane: cannot show the terminal display: quorlane runs in the background"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    session_.type("clear", true);
    std::filesystem::remove(screenshot);
    run_in_pane(no_display_server, std::string("--screenshot=") + screenshot + " " + c.arguments,
                testing::PaneRun::Job::background);
    const int pid = run_->pid();
    ASSERT_GT(pid, 0) << session_.capture();
    // As the shell left the terminal for its commands (stty -g, just before).
    const std::string before = run_->settings_before();
    ASSERT_FALSE(before.empty());
    // While it runs, and at its final wait, the terminal stays as it was.
    // A look counts only if the run was still there after it: once it has ended, the shell
    // takes the terminal back for its own line editing.
    int looks = 0;
    while (looks < 2000) {
      const std::string now = testing::shell_output("stty -g -F " + tty);
      if (::kill(pid, 0) != 0) break;
      ASSERT_EQ(now, before) << "changed while it ran";
      ASSERT_EQ(session_.pane_format("#{alternate_on}"), "0");
      ++looks;
    }
    // It ends on its own: no key is typed.
    ASSERT_TRUE(wait_for_status(testing::patience)) << session_.capture();
    const std::string screen = session_.capture();
    EXPECT_NE(screen.find(testing::shown_exit(c.status)), std::string::npos) << screen;
    if (c.said != nullptr) {
      EXPECT_NE(screen.find(c.said), std::string::npos) << screen;
    }
    EXPECT_EQ(screen.find("Press any key"), std::string::npos) << screen;
    expect_terminal_as_found();
  }
  std::filesystem::remove(screenshot);
}

// With no display there is no screen to look at: the final wait ends at once, even with
// standard input a terminal, and the text went to the file.
TEST_F(TerminalLifecycleTest, NoDisplayHasNoKeyboard) {
  const std::string output = testing::temporary_path("out.txt");
  run_in_pane("", "--display=none > " + output);
  ASSERT_TRUE(wait_for_status(600s)) << session_.capture();
  EXPECT_NE(session_.capture().find(testing::shown_exit(ExitStatus::complete)), std::string::npos)
      << session_.capture();
  EXPECT_NE(testing::read_file(output).find("Result: "), std::string::npos);
  expect_terminal_as_found();
  std::filesystem::remove(output);
}

// With standard input closed, nothing else takes its place: no keyboard, and the final wait
// ends at once.
TEST_F(TerminalLifecycleTest, ClosedStandardInputIsNoKeyboard) {
  run_in_pane("", "--display=terminal <&-");
  ASSERT_TRUE(wait_for_status(600s)) << session_.capture();
  EXPECT_NE(session_.capture().find(testing::shown_exit(ExitStatus::complete)), std::string::npos)
      << session_.capture();
  expect_terminal_as_found();
}

// A terminal whose description lacks what the display needs is no display: named, it is
// refused as error 5 with a line that says why.
TEST_F(TerminalLifecycleTest, TerminalThatCannotShowTheDisplayIsRefused) {
  const struct {
    const char* environment;
    const char* why;
  } cases[] = {
      {"env TERM=dumb", "the terminal type 'dumb' lacks cursor addressing"},
      {"env -u TERM", "TERM is not set"},
  };
  for (const auto& c : cases) {
    session_.type("clear", true);
    run_in_pane(c.environment, "--display=terminal");
    ASSERT_TRUE(session_.wait_for_text("Press any key to return to system", testing::patience))
        << session_.capture();
    const std::string screen = session_.capture();
    EXPECT_NE(screen.find(std::string("quorlane: cannot show the terminal display: ") + c.why),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Illegal function call"), std::string::npos) << screen;
    session_.type("k");
    ASSERT_TRUE(wait_for_status(testing::patience)) << session_.capture();
    EXPECT_NE(session_.capture().find(testing::shown_exit(ExitStatus::error_report)),
              std::string::npos)
        << session_.capture();
    expect_terminal_as_found();
  }
}

// Chosen automatically, such a terminal is passed over: no display, and standard output is
// still the console, whose text goes into the frame; the terminal gets the result line alone.
TEST_F(TerminalLifecycleTest, AutomaticChoicePassesOverATerminalThatCannotShowTheDisplay) {
  const std::string screenshot = testing::temporary_path("dumb.png");
  run_in_pane("env TERM=dumb", "--screenshot=" + screenshot);
  ASSERT_TRUE(session_.wait_for(
      [&](const std::string&) { return std::filesystem::exists(screenshot); }, 600s))
      << session_.capture();
  EXPECT_EQ(session_.pane_format("#{alternate_on}"), "0");
  for (int attempt = 0; attempt < 10 && !wait_for_status(1s); ++attempt)
    session_.type("k");
  ASSERT_TRUE(wait_for_status(testing::patience)) << session_.capture();
  const std::string screen = session_.capture();
  EXPECT_NE(screen.find(testing::shown_exit(ExitStatus::complete)), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Progress:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(monotonic clock: "), std::string::npos) << screen;
  expect_terminal_as_found();
  std::filesystem::remove(screenshot);
}

TEST_F(TerminalLifecycleTest, ControlKeysDoNotInterruptATerminalRun) {
  run_in_pane("", "--display=terminal");
  ASSERT_TRUE(wait_for_display_screen());
  for (const char* key : {"C-c", "C-\\", "C-z"})
    session_.key(key);
  // The run goes on to its result; then a key ends the final wait, once the status row says
  // that the wait counts keys (a key before it belongs to the run).
  ASSERT_TRUE(session_.wait_for_text("press a key to end", 60s)) << session_.capture();
  session_.type("z");
  ASSERT_TRUE(wait_for_status(testing::patience)) << session_.capture();
  EXPECT_NE(session_.capture().find(testing::shown_exit(ExitStatus::complete)), std::string::npos)
      << session_.capture();
  expect_terminal_as_found();
}

// A signal that ends the program, sent while it waits at the error prompt or while it shows
// the terminal display. A fault ends the run by its own signal: 128 + its number too.
struct EndingSignal {
  const char* name;
  int signal_number;
  bool at_prompt;
};

class TerminalSignalTest : public TerminalLifecycleTest,
                           public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(TerminalSignalTest, EndsTheRunAtOnceAndGivesTheTerminalBack) {
  const EndingSignal& ending = GetParam();
  // A fault's own end would leave a core file.
  session_.type("ulimit -c 0", true);
  if (ending.at_prompt) {
    run_in_pane(no_display_server, "--display=window");
    ASSERT_TRUE(wait_for_prompt());
  } else {
    run_in_pane("", "--display=terminal");
    ASSERT_TRUE(wait_for_display_screen());
  }
  ASSERT_TRUE(signal_program(ending.signal_number));
  ASSERT_TRUE(wait_for_status(testing::patience)) << session_.capture();
  const std::string status = testing::shown_exit(ExitStatus::ended_by(ending.signal_number));
  EXPECT_NE(session_.capture().find(status), std::string::npos) << session_.capture();
  expect_terminal_as_found();
}

INSTANTIATE_TEST_SUITE_P(
    , TerminalSignalTest,
    ::testing::Values(EndingSignal{"HangUpDuringTheErrorPrompt", SIGHUP, true},
                      EndingSignal{"TerminateDuringATerminalRun", SIGTERM, false},
                      // Any signal that would end a process gives the screen back as SIGTERM
                      // does; a fault does what can be done in its handler, then kills the run.
                      EndingSignal{"UserSignalDuringATerminalRun", SIGUSR1, false},
                      EndingSignal{"FaultDuringATerminalRun", SIGSEGV, false}),
    [](const ::testing::TestParamInfo<EndingSignal>& info) { return info.param.name; });

}  // namespace
}  // namespace quorlane
