// The terminal display against a fake terminal that misbehaves: one that stops reading, one
// that another user owns, one flooded with keys, one that answers late, out of order or byte
// by byte, a stop and a continue from outside, a crash, a hang-up, a description with a
// parameter it should not have, and too little memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/exit_status.h"
#include "support/fake_terminal.h"
#include "support/patience.h"
#include "support/process_helpers.h"
#include "support/terminal_sequences.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;
// The sequences, the sizes and the allowances of the fake terminal's tests.
using namespace testing;

// The longest SIGTERM may take to end a run, whatever the terminal does: the program bounds
// its own end at 3 s and its writes to the terminal at a few hundred milliseconds, and this
// leaves room for a loaded machine.
constexpr auto end_allowance = 3500ms;

constexpr std::string_view leave_screen = "\x1b[?1049l";
constexpr std::string_view enter_screen = "\x1b[?1049h";
constexpr std::string_view show_cursor = "\x1b[?25h";
constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view kitty_answer = "\x1b_Gi=31;OK\x1b\\";
constexpr std::string_view kitty_deletion = "\x1b_Ga=d,d=I,";

// A path for an output file of the run, with nothing left there by an earlier run.
std::string fresh_path(const std::string& name) {
  const std::string path = testing::temporary_path(name);
  std::filesystem::remove(path);
  return path;
}

bool shows_frame(const std::string& output) {
  return holds(output, cells_frame) || holds(output, kitty_frame);
}

// Whether `path` comes to exist within `bound`, reading the terminal meanwhile.
bool wait_for_file(FakeTerminal& terminal, const std::string& path,
                   std::chrono::milliseconds bound) {
  return terminal.read_until([&](const std::string&) { return std::filesystem::exists(path); },
                             bound);
}

// A stalled terminal: the program fills its queue with frames and then SIGTERM comes. The run
// ends within the bound, with the settings given back at once; the screen's sequence is what
// the terminal reads first when it reads again. Also on a terminal that the program cannot
// open again (another user's), where the display writes through standard output itself.
TEST(HostileTerminalTest, StalledTerminalIsGivenBackWithinTheBound) {
  struct Case {
    const char* name;
    std::vector<std::string> launcher;
  };
  const Case cases[] = {
      {"own terminal", {}},
      {"another user's terminal",
       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.launcher.empty() && ::geteuid() != 0) {
      GTEST_SKIP() << "only root can run the program as another user";
    }
    // Written only by a run that got to its end: one that SIGTERM stopped leaves none.
    const std::string report = fresh_path("stalled.json");
    FakeTerminal terminal({"--display=terminal", "--terminal-graphics=cells", "--report=" + report},
                          told_size, {}, c.launcher);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.read_until(shows_frame, start_allowance)) << terminal.standard_error();
    // The terminal stops reading; a frame or two fill its queue.
    std::this_thread::sleep_for(300ms);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(terminal.pid(), SIGTERM);
    ASSERT_TRUE(terminal.wait_for_end(10s, true));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, end_allowance);
    EXPECT_EQ(terminal.exit_status(), ExitStatus::ended_by(SIGTERM).code());
    EXPECT_TRUE(terminal.settings_as_found());
    // Reading again, it gets the normal screen and the cursor back.
    const std::size_t before = terminal.output().size();
    terminal.read_until(
        [&](const std::string& out) { return out.find(leave_screen, before) != std::string::npos; },
        2s);
    const std::string after = terminal.output().substr(before);
    EXPECT_TRUE(holds(after, leave_screen)) << ::testing::PrintToString(after.substr(0, 200));
    EXPECT_TRUE(holds(after, show_cursor));
    EXPECT_EQ(terminal.standard_error(), "");
    EXPECT_FALSE(std::filesystem::exists(report));
  }
}

// More typed during the run than the input queue holds: the final wait still ends on a key.
TEST(HostileTerminalTest, FullInputQueueStillLetsAKeyEndTheWait) {
  const std::string screenshot = fresh_path("flood.png");
  FakeTerminal terminal(
      {"--display=terminal", "--terminal-graphics=cells", "--screenshot=" + screenshot}, told_size);
  ASSERT_TRUE(terminal.read_until(shows_frame, start_allowance));
  terminal.type(std::string(6000, 'q'));
  ASSERT_TRUE(wait_for_file(terminal, screenshot, workload_timeout));
  terminal.read_until([](const std::string&) { return false; }, 300ms);
  EXPECT_FALSE(terminal.wait_for_end(200ms)) << "the flood ended the wait";
  terminal.type("k");
  ASSERT_TRUE(terminal.wait_for_end(testing::patience)) << "a key did not end the wait";
  EXPECT_EQ(terminal.exit_status(), ExitStatus::complete.code());
  // The key stays for the shell.
  EXPECT_EQ(terminal.queued_input(), 1);
  std::filesystem::remove(screenshot);
}

// The answers to `auto`'s queries as a terminal may send them: late, byte by byte, out of
// order, or during the final wait. None is ever taken for a key, and none is left for the
// shell.
TEST(HostileTerminalTest, AnswersAreNeverKeys) {
  struct Case {
    const char* name;
    std::chrono::milliseconds delay;  // before the answer
    std::string answer;
    bool byte_by_byte;
    bool during_final_wait;
    std::string_view form;  // the frame drawn
    int left_for_shell;     // the bytes queued after the key
  };
  const Case cases[] = {
      {"after the bound", 400ms, "\x1b[?62;4;22c", false, false, cells_frame, 0},
      {"byte by byte", 0ms, std::string(kitty_answer) + "\x1b[?62;22c", true, false, kitty_frame,
       1},
      {"kitty after the attributes", 0ms, "\x1b[?62;22c" + std::string(kitty_answer), false, false,
       kitty_frame, 1},
      {"during the final wait", 0ms, "\x1b[?62;4;22c" + std::string(kitty_answer), false, true,
       cells_frame, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string screenshot = fresh_path("answers.png");
    FakeTerminal terminal({"--display=terminal", "--screenshot=" + screenshot}, told_size);
    ASSERT_TRUE(terminal.read_until_text(attributes_query, start_allowance));
    if (!c.during_final_wait) {
      std::this_thread::sleep_for(c.delay);
      if (c.byte_by_byte) {
        for (const char byte : c.answer) {
          terminal.type(std::string(1, byte));
          std::this_thread::sleep_for(1ms);
        }
      } else {
        terminal.type(c.answer);
      }
    }
    ASSERT_TRUE(terminal.read_until(shows_frame, start_allowance));
    EXPECT_TRUE(holds(terminal.output(), c.form));
    ASSERT_TRUE(wait_for_file(terminal, screenshot, workload_timeout));
    if (c.during_final_wait) terminal.type(c.answer);
    EXPECT_FALSE(terminal.wait_for_end(500ms)) << "an answer ended the final wait";
    terminal.type("k");
    ASSERT_TRUE(terminal.wait_for_end(testing::patience)) << "a key did not end the wait";
    EXPECT_EQ(terminal.exit_status(), ExitStatus::complete.code());
    EXPECT_EQ(terminal.queued_input(), c.left_for_shell);
    std::filesystem::remove(screenshot);
  }
}

// A run stopped from outside (SIGSTOP, which cannot be caught) while the shell takes the
// terminal back, then continued: it takes the terminal over again as at start.
TEST(HostileTerminalTest, ContinuedRunTakesTheTerminalOverAgain) {
  const std::string screenshot = fresh_path("continued.png");
  FakeTerminal terminal(
      {"--display=terminal", "--terminal-graphics=cells", "--screenshot=" + screenshot}, told_size);
  ASSERT_TRUE(terminal.read_until(shows_frame, start_allowance));
  ::kill(terminal.pid(), SIGSTOP);
  std::this_thread::sleep_for(100ms);
  // The shell's own settings, as a shell puts them back while its job is stopped.
  termios shell = terminal.settings();
  shell.c_lflag |= ICANON | ECHO | ISIG;
  terminal.set_settings(shell);
  terminal.read_until([](const std::string&) { return false; }, 100ms);
  const std::size_t before = terminal.output().size();
  ::kill(terminal.pid(), SIGCONT);
  ASSERT_TRUE(terminal.read_until(
      [&](const std::string& out) {
        const std::string after = out.substr(before);
        return holds(after, enter_screen) && holds(after, hide_cursor) && holds(after, cells_frame);
      },
      testing::patience))
      << "the screen was not taken over again";
  EXPECT_EQ(terminal.settings().c_lflag & (ICANON | ECHO | ISIG), 0u);
  // One key still ends the final wait.
  ASSERT_TRUE(wait_for_file(terminal, screenshot, workload_timeout));
  terminal.type("k");
  ASSERT_TRUE(terminal.wait_for_end(testing::patience));
  EXPECT_EQ(terminal.exit_status(), ExitStatus::complete.code());
  EXPECT_TRUE(terminal.settings_as_found());
  std::filesystem::remove(screenshot);
}

// A crash in a kitty run takes the image away as every other end does.
TEST(HostileTerminalTest, CrashDeletesTheKittyImage) {
  FakeTerminal terminal({"--display=terminal", "--terminal-graphics=kitty"}, told_size);
  ASSERT_TRUE(terminal.read_until_text(kitty_frame, start_allowance));
  const std::size_t before = terminal.output().size();
  ::kill(terminal.pid(), SIGSEGV);
  ASSERT_TRUE(terminal.wait_for_end(testing::patience));
  EXPECT_EQ(terminal.exit_status(), ExitStatus::ended_by(SIGSEGV).code());
  const std::string after = terminal.output().substr(before);
  const std::size_t deleted = after.rfind(kitty_deletion);
  ASSERT_NE(deleted, std::string::npos);
  EXPECT_GT(after.rfind(leave_screen), deleted);
  EXPECT_TRUE(terminal.settings_as_found());
}

// The terminal goes away mid-run: the run stops at once, before it has written its output
// files, and ends as a hang-up does, whichever of the display and the signal ends it.
TEST(HostileTerminalTest, HangUpStopsTheRunAtOnce) {
  const std::string screenshot = fresh_path("hung-up.png");
  const std::string report = fresh_path("hung-up.json");
  FakeTerminal terminal({"--display=terminal", "--terminal-graphics=cells",
                         "--screenshot=" + screenshot, "--report=" + report},
                        told_size);
  ASSERT_TRUE(terminal.read_until(shows_frame, start_allowance));
  const auto hung_up = std::chrono::steady_clock::now();
  // Both at once, as for a controlling terminal: the display meets the hang-up as SIGHUP comes.
  terminal.hang_up();
  ::kill(terminal.pid(), SIGHUP);
  ASSERT_TRUE(terminal.wait_for_end(testing::patience));
  // Well within the second that the display thread used to be waited for. ThreadSanitizer
  // sleeps a second of its own at the exit (its atexit_sleep_ms).
#if defined(__SANITIZE_THREAD__)
  constexpr auto exit_allowance = 1000ms;
#else
  constexpr auto exit_allowance = 0ms;
#endif
  EXPECT_LT(std::chrono::steady_clock::now() - hung_up, 700ms + exit_allowance);
  EXPECT_EQ(terminal.exit_status(), ExitStatus::ended_by(SIGHUP).code());
  EXPECT_FALSE(std::filesystem::exists(screenshot));
  EXPECT_FALSE(std::filesystem::exists(report));
}

// A description whose cursor addressing takes a string parameter: the terminfo library would
// read a string that was never passed. It counts as a terminal without cursor addressing.
TEST(HostileTerminalTest, DescriptionWithAStringParameterIsNoDisplay) {
  const std::string folder = testing::temporary_path("terminfo");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string source = folder + "/bad.src";
  {
    std::FILE* file = std::fopen(source.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(
        "quorlane-bad|string parameter in cup,\n"
        "\tcup=\\E[%p1%s;%p2%dH, use=xterm-256color,\n",
        file);
    std::fclose(file);
  }
  ASSERT_EQ(testing::shell_output("tic -x -o " + testing::shell_quote(folder) + " " +
                                  testing::shell_quote(source) + " 2>&1; echo $?"),
            "0\n");
  const std::vector<std::string> environment = {"TERM=quorlane-bad", "TERMINFO=" + folder};
  struct Case {
    const char* display;
    ExitStatus status;
    std::string_view error;
    const char* waits_after;  // the text after which the run waits for a key
  };
  const Case cases[] = {
      {"--display=terminal", ExitStatus::error_report, "lacks cursor addressing", "Press any key"},
      // No display, but a keyboard: the transcript goes to the terminal, then the final wait.
      {"--display=auto", ExitStatus::complete, "", "Result: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    FakeTerminal terminal({c.display}, told_size, environment);
    ASSERT_TRUE(terminal.read_until_text(c.waits_after, workload_timeout));
    // The prompt throws away what was typed before it listens: keys until one is taken.
    for (int attempt = 0; attempt < 50 && !terminal.wait_for_end(200ms); ++attempt)
      terminal.type("k");
    ASSERT_TRUE(terminal.wait_for_end(testing::patience));
    EXPECT_EQ(terminal.exit_status(), c.status.code()) << terminal.standard_error();
    EXPECT_TRUE(holds(terminal.standard_error(), c.error)) << terminal.standard_error();
    EXPECT_FALSE(holds(terminal.output(), enter_screen));
  }
  std::filesystem::remove_all(folder);
}

// Too little memory for the display's frames (an address-space limit): the frames that cannot
// be made are dropped and the run goes on; too little for the display to come up is an error
// report, or the display's own end with a line that says why. Nothing aborts. The limits span
// all of these.
TEST(HostileTerminalTest, TooLittleMemoryNeverAbortsTheRun) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
  for (int megabytes = 16; megabytes <= 40; megabytes += 2) {
    SCOPED_TRACE(std::to_string(megabytes) + " MiB");
    FakeTerminal terminal({"--display=terminal", "--terminal-graphics=kitty"}, told_size, {},
                          {"prlimit", "--as=" + std::to_string(megabytes << 20), "--"});
    ASSERT_TRUE(terminal.started());
    // Keys until one ends the final wait (or the error prompt): those typed during the run do
    // not end it.
    const auto give_up_at = std::chrono::steady_clock::now() + workload_timeout;
    while (!terminal.wait_for_end(300ms) && std::chrono::steady_clock::now() < give_up_at) {
      terminal.type("k");
    }
    const std::optional<ExitStatus> status = ExitStatus::of_code(terminal.exit_status());
    // A complete run, an error report (no display), or the display's end for want of memory.
    EXPECT_TRUE(status == ExitStatus::complete || status == ExitStatus::error_report ||
                status == ExitStatus::window_closed)
        << terminal.exit_status() << " " << terminal.standard_error();
    if (status == ExitStatus::window_closed) {
      EXPECT_EQ(terminal.standard_error(),
                "quorlane: the display was lost: it ran out of memory\n");
    }
    EXPECT_FALSE(holds(terminal.standard_error(), "terminate called"));
    EXPECT_TRUE(terminal.settings_as_found());
  }
}

}  // namespace
}  // namespace quorlane
