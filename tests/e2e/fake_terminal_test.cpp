// The terminal display's image forms against a fake terminal on a pseudo-terminal: what auto
// asks, what it makes of each answer and of silence, the cell size asked where the terminal
// does not tell it, a terminal too small for a picture, and a terminal that goes away.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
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

constexpr auto answer_bound = 250ms;     // what a silent terminal may cost
constexpr auto frame_allowance = 500ms;  // from the end of the asking to the first frame

// The form whose frame came first.
std::string_view first_frame(const std::string& output) {
  std::string_view first;
  std::size_t at = std::string::npos;
  for (const std::string_view marker : {kitty_frame, sixel_frame, cells_frame}) {
    const std::size_t found = output.find(marker);
    if (found < at) {
      at = found;
      first = marker;
    }
  }
  return first;
}

// The text that `output` leaves on a screen of `columns` x `rows`, row by row: enough of a
// terminal for the cells' output (cursor movements, clears, printable ASCII; colours and
// other sequences pass by, strings are skipped whole).
std::vector<std::string> screen_text(const std::string& output, int columns, int rows) {
  std::vector<std::string> screen(static_cast<std::size_t>(rows), std::string(columns, ' '));
  int row = 0, column = 0;
  for (std::size_t i = 0; i < output.size();) {
    const char c = output[i];
    if (c == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < output.size() && !(output[end] >= 0x40 && output[end] <= 0x7e))
        ++end;
      if (end == output.size()) break;
      const std::string parameters = output.substr(i + 2, end - i - 2);
      const int first =
          parameters.empty() || !std::isdigit(parameters[0]) ? 1 : std::atoi(parameters.c_str());
      if (output[end] == 'H') {
        const std::size_t semicolon = parameters.find(';');
        row = first - 1;
        column = semicolon == std::string::npos ? 0 : std::atoi(&parameters[semicolon + 1]) - 1;
      } else if (output[end] == 'C') {
        column += first;
      } else if (output[end] == 'J') {
        for (std::string& line : screen)
          line.assign(columns, ' ');
      }
      i = end + 1;
    } else if (c == '\x1b' && i + 1 < output.size() && std::strchr("P_]", output[i + 1])) {
      const std::size_t end = output.find("\x1b\\", i + 2);
      if (end == std::string::npos) break;
      i = end + 2;
    } else if (c == '\x1b') {
      i += 2;
    } else {
      if (c >= ' ' && c < 0x7f && row >= 0 && row < rows && column >= 0 && column < columns) {
        screen[row][column] = c;
      }
      if (c >= ' ') ++column;
      ++i;
    }
  }
  return screen;
}

TEST(FakeTerminalTest, AutomaticChoiceFollowsTheAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    bool asks;
    std::string answer;
    bool whole;  // the answer is whole
    std::string_view expected;
    // The answer to the largest sixel image's question, which only a terminal whose device
    // attributes offer sixel is asked, with the device attributes again; null: not asked.
    const char* sixel_answer = nullptr;
  };
  const Case cases[] = {
      {"kitty", {}, true, "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, kitty_frame},
      {"sixel",
       {},
       true,
       "\x1b[?63;1;2;4;6;9;15;16;22;28c",
       true,
       sixel_frame,
       "\x1b[?2;0;800;640S\x1b[?63;1;2;4;6;9;15;16;22;28c"},
      {"neither", {}, true, "\x1b[?1;2c", true, cells_frame},
      {"silent", {}, true, "", false, cells_frame},
      {"garbage", {}, true, "\x1b[?6x;4c\x01\xff OK", false, cells_frame},
      {"half an answer", {}, true, "\x1b_Gi=31;OK\x1b\\\x1b[?62;4", false, cells_frame},
      // tmux answers as the terminal outside it does, but passes no image on.
      {"inside tmux", {"TMUX=/tmp/tmux-0/default,1,0"}, false, "", false, cells_frame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal({"--display=terminal"}, told_size, c.environment);
    ASSERT_TRUE(terminal.started());
    if (c.asks) {
      ASSERT_TRUE(terminal.read_until_text(attributes_query, start_allowance))
          << ::testing::PrintToString(terminal.output());
      const auto asked = std::chrono::steady_clock::now();
      // The terminal tells its pixels: no cell size is asked; nor, before the device
      // attributes have offered sixel, the largest sixel image.
      EXPECT_TRUE(holds(terminal.output(), kitty_query));
      EXPECT_FALSE(holds(terminal.output(), sixel_limit_query));
      EXPECT_FALSE(holds(terminal.output(), cell_size_query));
      const std::size_t asked_first = terminal.output().size();
      terminal.type(c.answer);
      if (c.sixel_answer != nullptr) {
        ASSERT_TRUE(terminal.read_until_text(
            std::string(sixel_limit_query) + std::string(attributes_query), start_allowance));
        terminal.type(c.sixel_answer);
      }
      ASSERT_TRUE(terminal.read_until(
          [](const std::string& out) { return !first_frame(out).empty(); }, start_allowance));
      const auto took = std::chrono::steady_clock::now() - asked;
      EXPECT_EQ(first_frame(terminal.output()), c.expected);
      EXPECT_EQ(terminal.output().find(sixel_limit_query, asked_first) != std::string::npos,
                c.sixel_answer != nullptr);
      // A whole answer is acted on at once (the time of a frame of cells, well within the
      // bound); anything else costs the bound and no more. An image's first frame takes its
      // encoding's time besides, which is not the asking's.
      if (c.expected == cells_frame) {
        EXPECT_LT(took, c.whole ? answer_bound : answer_bound + frame_allowance);
      }
    } else {
      ASSERT_TRUE(terminal.read_until(
          [](const std::string& out) { return !first_frame(out).empty(); }, start_allowance));
      EXPECT_EQ(first_frame(terminal.output()), c.expected);
      EXPECT_FALSE(holds(terminal.output(), attributes_query)) << "asked inside tmux";
    }
    ::kill(terminal.pid(), SIGTERM);
    ASSERT_TRUE(terminal.wait_for_end(testing::patience));
    EXPECT_EQ(terminal.exit_status(), ExitStatus::ended_by(SIGTERM).code());
    // However it ended, the terminal was given back: the normal screen, the cursor and the
    // settings.
    EXPECT_TRUE(terminal.output().ends_with("\x1b[?1049l\x1b[23;0;0t"))
        << ::testing::PrintToString(terminal.output().substr(terminal.output().size() - 40));
    EXPECT_TRUE(terminal.settings_as_found());
  }
}

TEST(FakeTerminalTest, KittyRunEndsOnAKeyWithTheImageDeleted) {
  const std::string screenshot = testing::temporary_path("kitty.png");
  FakeTerminal terminal({"--display=terminal", "--screenshot=" + screenshot}, told_size);
  ASSERT_TRUE(terminal.read_until_text(attributes_query, start_allowance));
  terminal.type("\x1b_Gi=31;OK\x1b\\\x1b[?62;c");
  // The final wait begins; the answers, read before the run, do not end it.
  ASSERT_TRUE(terminal.read_until(
      [&](const std::string&) { return std::filesystem::exists(screenshot); }, workload_timeout));
  EXPECT_FALSE(terminal.wait_for_end(300ms)) << "the final wait ended by itself";
  terminal.type("x");
  ASSERT_TRUE(terminal.wait_for_end(testing::patience));
  EXPECT_EQ(terminal.exit_status(), ExitStatus::complete.code()) << terminal.standard_error();
  // Every frame replaced the one image; after the last, it was deleted before the normal
  // screen came back.
  const std::string& out = terminal.output();
  const std::size_t last_frame = out.rfind(kitty_frame);
  const std::size_t deleted = out.rfind("\x1b_Ga=d,d=I,i=7434860,q=2\x1b\\");
  const std::size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(last_frame, std::string::npos);
  EXPECT_NE(out.find("i=7434860,p=1,", last_frame), std::string::npos);
  ASSERT_NE(deleted, std::string::npos);
  EXPECT_LT(last_frame, deleted);
  EXPECT_LT(deleted, left);
  // Then the result stays on the normal screen, as printed, with the monotonic span.
  const std::size_t back = out.rfind("\x1b[?1049l\x1b[23;0;0tResult: ");
  ASSERT_NE(back, std::string::npos) << ::testing::PrintToString(out.substr(out.size() - 80));
  const std::string line = out.substr(back + std::strlen("\x1b[?1049l\x1b[23;0;0t"));
  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(Result: [ -]\d+(\.\d+)? \(monotonic clock: \d+\.\d{3} s\)\r\n)")))
      << ::testing::PrintToString(line);
  EXPECT_TRUE(terminal.settings_as_found());
  std::filesystem::remove(screenshot);
}

TEST(FakeTerminalTest, PictureIsPlacedAgainAfterAResize) {
  struct Case {
    const char* form;
    std::string before;   // the picture's place and size, in 100 x 40 cells of 8 x 16
    std::string removal;  // what takes the picture away before the screen is cleared
    std::string after;    // the same in 60 x 30 cells
  };
  const Case cases[] = {
      // The last row is kept for the status: 800 x 624 holds 800 x 600 from row 1; 480 x 464
      // holds 480 x 360 from row 3.
      {"sixel", "\x1b[2;1H\x1bPq\"1;1;800;600", "", "\x1b[4;1H\x1bPq\"1;1;480;360"},
      {"kitty", "\x1b[2;1H\x1b_Ga=T,f=24,o=z,s=800,v=600,", "\x1b_Ga=d,d=I,i=7434860,q=2\x1b\\",
       "\x1b[4;1H\x1b_Ga=T,f=24,o=z,s=480,v=360,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    FakeTerminal terminal({"--display=terminal", std::string("--terminal-graphics=") + c.form},
                          told_size);
    // Named with the pixels told, kitty asks nothing; sixel asks the device attributes, and
    // then, of a terminal that offers no sixel, nothing more.
    if (std::string_view(c.form) == "sixel") {
      ASSERT_TRUE(terminal.read_until_text(attributes_query, start_allowance));
      terminal.type("\x1b[?62c");
    }
    ASSERT_TRUE(terminal.read_until_text(c.before, start_allowance))
        << ::testing::PrintToString(terminal.output().substr(0, 300));
    const std::size_t resized_at = terminal.output().size();
    terminal.resize({30, 60, 480, 480});
    ASSERT_TRUE(terminal.read_until(
        [&](const std::string& out) { return out.find(c.after, resized_at) != std::string::npos; },
        start_allowance));
    // The old picture went, with the screen cleared, before the new one came.
    const std::string& out = terminal.output();
    const std::size_t cleared = out.find(c.removal + "\x1b(B\x1b[m\x1b[H\x1b[2J", resized_at);
    EXPECT_LT(cleared, out.find(c.after, resized_at));
    ::kill(terminal.pid(), SIGTERM);
    ASSERT_TRUE(terminal.wait_for_end(testing::patience));
  }
}

TEST(FakeTerminalTest, CellSizeIsAskedWhereTheTerminalDoesNotTellItsPixels) {
  struct Case {
    const char* name;
    std::string answer;
    std::string expected_image;  // the cursor movement and the sixel raster attributes
    std::string limit_answer;    // to the largest image's question, asked after sixel is offered
  };
  const Case cases[] = {
      // 100 x 39 cells of 10 x 20: 1000 x 780, of which 1000 x 750 from row 1 (20). The
      // largest image's question goes unanswered: no limit but the display's own.
      {"cells of 10 x 20", "\x1b[6;20;10t\x1b[?63;4c", "\x1b[2;1H\x1bPq\"1;1;1000;750", ""},
      // The terminal takes sixel images of up to 640 x 480: 640 x 480, centred.
      {"limited", "\x1b[6;20;10t\x1b[?63;4c", "\x1b[9;19H\x1bPq\"1;1;640;480",
       "\x1b[?2;0;640;480S\x1b[?63;4c"},
      // No answer: cells of 8 x 16 are assumed, 800 x 624, of which 800 x 600 from row 1.
      {"silent", "", "\x1b[2;1H\x1bPq\"1;1;800;600", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal({"--display=terminal", "--terminal-graphics=sixel"}, {40, 100, 0, 0});
    ASSERT_TRUE(terminal.read_until_text(attributes_query, start_allowance));
    EXPECT_TRUE(holds(terminal.output(), cell_size_query));
    EXPECT_FALSE(holds(terminal.output(), sixel_limit_query)) << "asked before sixel was offered";
    EXPECT_FALSE(holds(terminal.output(), kitty_query)) << "sixel was named";
    terminal.type(c.answer);
    if (!c.answer.empty()) {
      ASSERT_TRUE(terminal.read_until_text(sixel_limit_query, start_allowance));
      terminal.type(c.limit_answer);
    }
    EXPECT_TRUE(terminal.read_until_text(c.expected_image, start_allowance))
        << ::testing::PrintToString(terminal.output().substr(0, 400));
    ::kill(terminal.pid(), SIGTERM);
    ASSERT_TRUE(terminal.wait_for_end(testing::patience));
  }
}

TEST(FakeTerminalTest, TerminalTooSmallForAPictureShowsTheTextRows) {
  // 30 x 10 cells of 8 x 16: 240 x 160 pixels, too few for the frame.
  for (const char* form : {"--terminal-graphics=sixel", "--terminal-graphics=kitty"}) {
    SCOPED_TRACE(form);
    FakeTerminal terminal({"--display=terminal", form}, {10, 30, 240, 160});
    ASSERT_TRUE(terminal.read_until(
        [](const std::string& out) {
          const std::vector<std::string> screen = screen_text(out, 30, 10);
          return screen[0].starts_with("Quorlane [Advanced] [ZR]") &&
                 screen[3].starts_with("Progress:");
        },
        start_allowance))
        << ::testing::PrintToString(terminal.output());
    EXPECT_EQ(first_frame(terminal.output()), "") << "an image, or a picture in cells";
    ::kill(terminal.pid(), SIGTERM);
    ASSERT_TRUE(terminal.wait_for_end(testing::patience));
  }
}

TEST(FakeTerminalTest, TerminalThatGoesAwayEndsTheRunAsHangUpDoes) {
  for (const char* form : {"--terminal-graphics=sixel", "--terminal-graphics=cells"}) {
    SCOPED_TRACE(form);
    const std::string screenshot = testing::temporary_path("gone.png");
    const std::string report = testing::temporary_path("gone.json");
    FakeTerminal terminal(
        {"--display=terminal", form, "--screenshot=" + screenshot, "--report=" + report},
        told_size);
    ASSERT_TRUE(terminal.read_until(
        [](const std::string& out) { return !first_frame(out).empty(); }, start_allowance));
    // No SIGHUP comes: this is not the program's controlling terminal.
    terminal.hang_up();
    ASSERT_TRUE(terminal.wait_for_end(testing::patience)) << "the run went on without its terminal";
    EXPECT_EQ(terminal.exit_status(), ExitStatus::ended_by(SIGHUP).code());
    EXPECT_EQ(terminal.standard_error(), "quorlane: the terminal has gone away\n");
    // Nothing on disk: no output file, whole or in part.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(screenshot).parent_path())) {
      const std::string name = entry.path().string();
      EXPECT_FALSE(name.starts_with(screenshot) || name.starts_with(report)) << name;
    }
    std::filesystem::remove(screenshot);
    std::filesystem::remove(report);
  }
}

}  // namespace
}  // namespace quorlane
