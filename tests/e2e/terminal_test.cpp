// The terminal display for real: the built program run from a shell in tmux, its picture and
// text rows read back with capture-pane, keys sent with send-keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/exit_status.h"
#include "platform/display/display_geometry.h"
#include "platform/display/terminal_colours.h"
#include "support/frame_text.h"
#include "support/pane_run.h"
#include "support/patience.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"
#include "support/report_schema.h"
#include "support/screen_sessions.h"
#include "support/tmux_session.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;
using testing::IndexedImage;
using testing::TmuxSession;

constexpr auto workload_timeout = 600s;
// How long the final wait is watched for an end that a key from before it would bring.
constexpr auto early_key_allowance = 500ms;
// How long the pane is given to show a frame (the display refreshes dozens of times a second).
constexpr auto show_timeout = 10s;

// A colour of the pane: an RGB colour, or (`own`) the terminal's own.
struct Colour {
  int red = 0, green = 0, blue = 0;
  bool own = false;
  friend bool operator==(const Colour&, const Colour&) = default;
};
constexpr Colour own_colour{.own = true};

Colour of(Rgb colour) {
  return {colour.red, colour.green, colour.blue};
}

// One cell of the pane as capture-pane -e shows it.
struct PaneCell {
  char32_t character = U' ';
  Colour foreground = own_colour;
  Colour background = own_colour;
};

// The pane's cells, row by row, from the escapes and the UTF-8 of capture-pane -e. tmux
// leaves out the blanks at the end of a line, so rows can be shorter than the pane.
std::vector<std::vector<PaneCell>> parse_capture(const std::string& capture) {
  std::vector<std::vector<PaneCell>> rows(1);
  Colour foreground = own_colour, background = own_colour;
  for (std::size_t i = 0; i < capture.size();) {
    const unsigned char byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
    } else if (byte == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() && (std::isdigit(capture[end]) || capture[end] == ';'))
        ++end;
      if (end < capture.size() && capture[end] == 'm') {
        std::vector<int> p;
        for (std::size_t start = i + 2; start < end;) {
          const std::size_t semicolon = std::min(capture.find(';', start), end);
          p.push_back(semicolon > start ? std::stoi(capture.substr(start, semicolon - start)) : 0);
          start = semicolon + 1;
        }
        if (p.empty()) p.push_back(0);
        for (std::size_t k = 0; k < p.size(); ++k) {
          if (p[k] == 0) {
            foreground = background = own_colour;
          } else if (p[k] == 39) {
            foreground = own_colour;
          } else if (p[k] == 49) {
            background = own_colour;
          } else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
            (p[k] == 38 ? foreground : background) = Colour{p[k + 2], p[k + 3], p[k + 4]};
            k += 4;
          } else if ((p[k] == 38 || p[k] == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (p[k] == 38 ? foreground : background) = of(palette256_colour(p[k + 2]));
            k += 2;
          } else if ((p[k] >= 30 && p[k] <= 37) || (p[k] >= 90 && p[k] <= 97)) {
            foreground = of(ansi_colour(p[k] < 90 ? p[k] - 30 : p[k] - 90 + 8));
          } else if ((p[k] >= 40 && p[k] <= 47) || (p[k] >= 100 && p[k] <= 107)) {
            background = of(ansi_colour(p[k] < 100 ? p[k] - 40 : p[k] - 100 + 8));
          }
        }
      }
      i = end + 1;
    } else {
      char32_t character = byte;
      std::size_t length = 1;
      if (byte >= 0xE0 && i + 2 < capture.size()) {
        character = (byte & 0x0Fu) << 12 | (capture[i + 1] & 0x3Fu) << 6 | (capture[i + 2] & 0x3Fu);
        length = 3;
      }
      rows.back().push_back({character, foreground, background});
      i += length;
    }
  }
  return rows;
}

std::vector<std::string> plain_lines(const std::string& capture) {
  std::vector<std::string> lines(1);
  for (const char c : capture) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

// The frame's colour at x, y as a terminal of `depth` shows it.
Colour frame_colour(const IndexedImage& frame, int x, int y, const ColourDepthForm& depth) {
  const png_color& c = frame.palette[frame.pixels[static_cast<std::size_t>(y) * 320 + x]];
  return of(depth.nearest(Rgb{c.red, c.green, c.blue}));
}

// Whether the pane shows the frame's picture where the layout puts it: a half-block cell
// for every two pixels of the picture, its upper pixel in the foreground and its lower in
// the background (a blank where they are one colour), each colour the nearest that `depth`
// shows, and nothing of the display elsewhere outside the text rows and the status row (the
// last of the terminal that the program sees, rows - 1 unless told).
::testing::AssertionResult pane_shows_picture(const std::vector<std::vector<PaneCell>>& pane,
                                              int columns, int rows, const TerminalLayout& layout,
                                              const IndexedImage& frame,
                                              const ColourDepthForm& depth, int status_row) {
  const PixelRect& p = layout.picture;
  int wrong = 0;
  std::string first;
  for (int row = 0; row < rows; ++row) {
    if (row == status_row) continue;
    for (int column = 0; column < columns; ++column) {
      const bool in_text =
          row >= layout.text_row && row < layout.text_row + layout.text_row_count &&
          column >= layout.text_column && column < layout.text_column + layout.text_column_count;
      if (in_text) continue;
      const bool in_picture =
          column >= p.x && column < p.x + p.width && 2 * row >= p.y && 2 * row < p.y + p.height;
      const bool captured = static_cast<std::size_t>(row) < pane.size() &&
                            static_cast<std::size_t>(column) < pane[row].size();
      const PaneCell cell = captured ? pane[row][column] : PaneCell{};
      bool right = false;
      if (!in_picture) {
        right = cell.character == U' ' && cell.background.own;
      } else {
        const int x = sample_source_index(column - p.x, p.width, 320);
        const Colour upper =
            frame_colour(frame, x, sample_source_index(2 * row - p.y, p.height, 200), depth);
        const Colour lower =
            frame_colour(frame, x, sample_source_index(2 * row + 1 - p.y, p.height, 200), depth);
        if (!captured) {
          right = upper == lower;  // a blank that tmux left out at the end of the line
        } else if (upper == lower) {
          right = cell.character == U' ' && cell.background == lower;
        } else {
          right =
              cell.character == U'\u2580' && cell.foreground == upper && cell.background == lower;
        }
      }
      if (!right && wrong++ == 0) {
        first = std::to_string(column) + "," + std::to_string(row) +
                (in_picture ? " in the picture" : " outside the picture");
      }
    }
  }
  if (wrong > 0) return ::testing::AssertionFailure() << wrong << " cells differ, first " << first;
  return ::testing::AssertionSuccess();
}

// The text row `index` (0 ... 4) of the pane, with the colours of its characters.
std::string text_row(const std::vector<std::string>& lines, const TerminalLayout& layout,
                     int index) {
  const std::size_t line = static_cast<std::size_t>(layout.text_row + index);
  if (line >= lines.size() || lines[line].size() <= static_cast<std::size_t>(layout.text_column))
    return "";
  return lines[line].substr(static_cast<std::size_t>(layout.text_column),
                            static_cast<std::size_t>(layout.text_column_count));
}

// The status row of the final wait, for the result that `result_row` prints ("Result:  1.5",
// "Result: -0.25" across midnight): the number without the blank that a sign would take.
std::string final_status(const std::string& result_row) {
  if (!result_row.starts_with("Result: ")) return "(no result row)";
  std::string number = result_row.substr(std::string("Result: ").size());
  number.erase(0, number.find_first_not_of(' '));
  return "Quorlane: done, Result: " + number.substr(0, number.find(' ')) + "; press a key to end";
}

Colour text_colour(const std::vector<std::vector<PaneCell>>& pane, const TerminalLayout& layout,
                   int index) {
  const std::size_t row = static_cast<std::size_t>(layout.text_row + index);
  const std::size_t column = static_cast<std::size_t>(layout.text_column);
  if (row >= pane.size() || column >= pane[row].size()) return own_colour;
  return pane[row][column].foreground;
}

class TerminalDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { screenshot_ = testing::temporary_path("terminal.png"); }
  void TearDown() override {
    run_.reset();
    std::filesystem::remove(screenshot_);
  }

  // Runs quorlane with `arguments` from the pane's shell, between two records of the
  // terminal's settings, and waits until it has entered the alternate screen. It is told that
  // the terminal takes 24-bit colours, as tmux does, unless `environment` says otherwise.
  ::testing::AssertionResult start_in(const TmuxSession& session, const std::string& arguments,
                                      const std::string& environment = "env COLORTERM=truecolor") {
    run_.emplace(session, environment, arguments + " --screenshot=" + screenshot_);
    const bool entered = session.wait_for(
        [&](const std::string&) { return session.pane_format("#{alternate_on}") == "1"; },
        testing::patience);
    if (!entered)
      return ::testing::AssertionFailure() << "no alternate screen:\n" << session.capture();
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult wait_for_final_wait(const TmuxSession& session) {
    const auto end = std::chrono::steady_clock::now() + workload_timeout;
    while (!std::filesystem::exists(screenshot_)) {
      if (std::chrono::steady_clock::now() > end) return ::testing::AssertionFailure() << "no end";
      if (session.pane_format("#{alternate_on}") != "1") {
        return ::testing::AssertionFailure() << "left the screen early:\n" << session.capture();
      }
      std::this_thread::sleep_for(50ms);
    }
    return ::testing::AssertionSuccess();
  }

  // Waits until the pane, of `columns` x `rows`, shows the final wait: the final frame (the
  // screenshot) as `layout` places it, in the colours of `depth`, with the result line in the
  // fourth text row, and the status row saying that the run is done. The display draws the
  // status after the screenshot is written, at its next refresh.
  ::testing::AssertionResult wait_until_pane_shows(
      const TmuxSession& session, int columns, int rows, const TerminalLayout& layout,
      const ColourDepthForm& depth = colour_depth_form(ColourDepth::direct), int status_row = -1) {
    const IndexedImage frame = testing::read_png(screenshot_);
    const int status = status_row < 0 ? rows - 1 : status_row;
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    session.wait_for(
        [&](const std::string& screen) {
          const std::vector<std::string> lines = plain_lines(screen);
          if (!text_row(lines, layout, 3).starts_with("Result: ")) {
            shown = ::testing::AssertionFailure() << "no result line:\n" << screen;
          } else if (static_cast<std::size_t>(status) >= lines.size() ||
                     !lines[static_cast<std::size_t>(status)].starts_with("Quorlane: done")) {
            shown = ::testing::AssertionFailure() << "no final status:\n" << screen;
          } else {
            shown = pane_shows_picture(parse_capture(session.capture(true)), columns, rows, layout,
                                       frame, depth, status);
          }
          return static_cast<bool>(shown);
        },
        show_timeout);
    return shown;
  }

  // After the key: exit status 0 and the terminal exactly as found.
  void expect_clean_end(const TmuxSession& session) {
    ASSERT_TRUE(run_->wait_for_exit(testing::patience)) << "the key did not end the run";
    EXPECT_NE(session.capture().find(testing::shown_exit(ExitStatus::complete)), std::string::npos)
        << session.capture();
    EXPECT_TRUE(run_->terminal_as_found());
  }

  std::string screenshot_;
  std::optional<testing::PaneRun> run_;
};

TEST_F(TerminalDisplayTest, ShowsThePictureAndTextRowsAndLeavesTheKeyForTheShell) {
  const TmuxSession session(200, 60);
  ASSERT_TRUE(session.started());
  // No --display and no display server in the pane's environment: the terminal is chosen.
  ASSERT_TRUE(start_in(session, ""));
  EXPECT_EQ(session.pane_format("#{cursor_flag}"), "0") << "the cursor is shown";
  // Typed during the workload: queued for the shell, but it does not end the wait.
  session.type("a");
  ASSERT_FALSE(std::filesystem::exists(screenshot_)) << "the workload ended before the early key";
  ASSERT_TRUE(wait_for_final_wait(session));
  ASSERT_FALSE(session.wait_for(
      [&](const std::string&) { return session.pane_format("#{alternate_on}") != "1"; },
      early_key_allowance))
      << "a key typed during the workload ended the final wait";

  const IndexedImage frame = testing::read_png(screenshot_);
  ASSERT_EQ(frame.palette.size(), 256u);
  // The screenshot holds the banner and the result line, drawn on the screen.
  EXPECT_EQ(testing::frame_text_row(frame.pixels, 1, 24, 2), "Quorlane [Advanced] [ZR]");
  EXPECT_EQ(testing::frame_text_row(frame.pixels, 4, 8, 15), "Result: ");
  // 200 x 60 less the status row cannot show every pixel: the picture takes 54 rows, the text
  // rows the rest.
  const TerminalLayout layout = layout_terminal(200, 59, {1, 1});
  ASSERT_EQ(layout.text_row_count, 5);
  EXPECT_TRUE(wait_until_pane_shows(session, 200, 60, layout));
  const std::string capture = session.capture(true);
  const auto pane = parse_capture(capture);
  const auto lines = plain_lines(session.capture());
  EXPECT_EQ(text_row(lines, layout, 0).substr(0, 24), "Quorlane [Advanced] [ZR]");
  EXPECT_EQ(text_colour(pane, layout, 0), (Colour{0, 170, 0}));
  EXPECT_TRUE(text_row(lines, layout, 3).starts_with("Result: ")) << text_row(lines, layout, 3);
  EXPECT_EQ(text_colour(pane, layout, 3), (Colour{255, 255, 255}));
  // The last row tells the state, outside the frame: done, the result, and that a key ends it.
  EXPECT_EQ(lines[59], final_status(text_row(lines, layout, 3))) << lines[59];

  session.type("x");
  expect_clean_end(session);
  // Both keys wait on the shell's command line, the early one first.
  const auto after = plain_lines(session.capture());
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::string& line) {
    return line.starts_with("$ ax");
  })) << session.capture();
}

// The cells' colours are the nearest that the terminal shows, by what its TERM (and COLORTERM)
// tell: tmux with the TERM it sets (256 colours), and GNU screen with the TERM it sets under a
// plain xterm (screen, 8 colours), whose 24-bit colours would come out as other colours.
TEST_F(TerminalDisplayTest, ColoursAreTheNearestTheTerminalShows) {
  const struct {
    const char* name;
    bool in_screen;           // run inside GNU screen in the pane
    const char* environment;  // for the run
    ColourDepth depth;
  } cases[] = {
      {"tmux", false, "env -u COLORTERM TERM=tmux-256color", ColourDepth::palette256},
      {"GNU screen", true, "env -u COLORTERM", ColourDepth::palette8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ScreenSessions screens;
    const TmuxSession session(100, 40);
    ASSERT_TRUE(session.started());
    if (c.in_screen) {
      ASSERT_TRUE(screens.start_in(session)) << session.capture();
    }
    std::filesystem::remove(screenshot_);
    run_.emplace(session, c.environment, "--display=terminal --screenshot=" + screenshot_);
    if (!c.in_screen) {
      ASSERT_TRUE(session.wait_for(
          [&](const std::string&) { return session.pane_format("#{alternate_on}") == "1"; },
          testing::patience));
    } else {
      ASSERT_TRUE(session.wait_for_text("Progress:", testing::patience)) << session.capture();
    }
    ASSERT_TRUE(wait_for_final_wait(session)) << session.capture();
    const ColourDepthForm& depth = colour_depth_form(c.depth);
    const TerminalLayout layout = layout_terminal(100, 39, {1, 1});
    EXPECT_TRUE(wait_until_pane_shows(session, 100, 40, layout, depth));
    // The text rows in their colours: the banner green, the result white.
    const auto pane = parse_capture(session.capture(true));
    EXPECT_EQ(text_colour(pane, layout, 0), of(depth.nearest(Rgb{0, 170, 0})));
    EXPECT_EQ(text_colour(pane, layout, 3), of(depth.nearest(Rgb{255, 255, 255})));
    session.type("x");
    ASSERT_TRUE(run_->wait_for_exit(testing::patience)) << session.capture();
    EXPECT_NE(session.capture().find(testing::shown_exit(ExitStatus::complete)), std::string::npos)
        << session.capture();
    if (!c.in_screen) {
      EXPECT_TRUE(run_->terminal_as_found());
    }
    run_.reset();
  }
}

// Many passes on the terminal: the final wait comes once, after the last pass, the summary of
// the counted passes stands on the normal screen once the display has been given back, and the
// report tells how the run was shown.
TEST_F(TerminalDisplayTest, ManyPassesWaitOnceAndLeaveTheirSummaryOnTheTerminal) {
  const TmuxSession session(200, 60);
  ASSERT_TRUE(session.started());
  const std::string report = testing::temporary_path("terminal.json");
  ASSERT_TRUE(start_in(session, "--display=terminal --runs=2 --warmup=1 --report=" + report));
  ASSERT_TRUE(wait_for_final_wait(session));
  EXPECT_TRUE(wait_until_pane_shows(session, 200, 60, layout_terminal(200, 59, {1, 1})));
  EXPECT_EQ(session.capture().find("runs"), std::string::npos) << "the summary came early";

  session.type("x");
  expect_clean_end(session);
  const std::vector<std::string> after = plain_lines(session.capture());
  const auto summary = std::find_if(after.begin(), after.end(), [](const std::string& line) {
    return line.find(" s (median; ") != std::string::npos && line.ends_with(" s, 2 runs");
  });
  EXPECT_NE(summary, after.end()) << session.capture();
  // The last pass's result comes first.
  const auto result = std::find_if(after.begin(), after.end(), [](const std::string& line) {
    return line.starts_with("Result: ") && line.find("(monotonic clock: ") != std::string::npos;
  });
  EXPECT_LT(result, summary) << session.capture();

  // Inside tmux the terminal display draws in cells without asking.
  const nlohmann::json written = nlohmann::json::parse(testing::read_file(report));
  EXPECT_EQ(testing::report_schema_problems(written), std::vector<std::string>{});
  const nlohmann::json& run = written.at("run");
  EXPECT_EQ(run.at("display"), "terminal");
  EXPECT_EQ(run.at("terminal_graphics"), "cells");
  EXPECT_TRUE(run.at("scale").is_null());
  EXPECT_EQ(run.at("output_is_terminal"), true);
  EXPECT_EQ(run.at("passes"), 2);
  EXPECT_EQ(run.at("warmup_passes"), 1);
  // The pane's shell starts from a cleared environment, so it is tmux's own answer to the
  // question asked with the others that names it: as the terminal and as the multiplexer.
  std::string version = testing::shell_output("tmux -V");
  while (!version.empty() && version.back() == '\n')
    version.pop_back();
  const nlohmann::json tmux_itself{{"value", version}, {"source", "XTVERSION (CSI > 0 q)"}};
  const nlohmann::json& facts = run.at("display_facts");
  EXPECT_EQ(facts.at("multiplexer"), tmux_itself);
  EXPECT_EQ(facts.at("terminal"), tmux_itself);
  std::filesystem::remove(report);
}

// Sets the size that the pane's terminal reports, under the program running there.
::testing::AssertionResult resize_pane_terminal(const TmuxSession& session, unsigned short rows,
                                                unsigned short columns) {
  const std::string tty = session.pane_format("#{pane_tty}");
  const int fd = ::open(tty.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return ::testing::AssertionFailure() << "cannot open " << tty;
  const winsize size{rows, columns, 0, 0};
  const bool resized = ::ioctl(fd, TIOCSWINSZ, &size) == 0;
  ::close(fd);
  if (!resized) return ::testing::AssertionFailure() << "cannot resize " << tty;
  return ::testing::AssertionSuccess();
}

TEST_F(TerminalDisplayTest, FollowsAResizeToATerminalTooSmallForAPicture) {
  const TmuxSession session(100, 30);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(start_in(session, "--display=terminal"));
  // The terminal shrinks under the running program, as a window of an emulator does.
  ASSERT_TRUE(resize_pane_terminal(session, 10, 30));
  ASSERT_TRUE(wait_for_final_wait(session));

  // No picture, only the text rows, cut to 30 columns; what the 100 x 30 screen showed
  // before is gone. The last row is the status, cut to 29 columns.
  const TerminalLayout layout = layout_terminal(30, 9, {1, 1});
  ASSERT_EQ(layout.picture.width, 0);
  EXPECT_TRUE(
      wait_until_pane_shows(session, 100, 30, layout, colour_depth_form(ColourDepth::direct), 9));
  const auto lines = plain_lines(session.capture());
  EXPECT_EQ(text_row(lines, layout, 0).substr(0, 24), "Quorlane [Advanced] [ZR]");
  EXPECT_TRUE(text_row(lines, layout, 3).starts_with("Result: ")) << session.capture();
  std::string status = final_status(text_row(lines, layout, 3)).substr(0, 29);
  status.erase(status.find_last_not_of(' ') + 1);  // a cut that ends in a blank, left out
  EXPECT_EQ(lines[9], status);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const std::size_t limit = row < 5 ? 30 : row == 9 ? 29 : 0;
    const std::size_t used = lines[row].find_last_not_of(' ');
    EXPECT_TRUE(used == std::string::npos || used < limit) << "row " << row << ": " << lines[row];
  }

  session.type("q");
  expect_clean_end(session);
}

// Whatever size the terminal reports, the display's memory stays bounded: the largest size a
// terminal can report would ask for some fifty gigabytes of cells.
TEST_F(TerminalDisplayTest, RunsThroughOnTheLargestSizeATerminalCanReport) {
  const TmuxSession session(100, 30);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(start_in(session, "--display=terminal"));
  ASSERT_TRUE(resize_pane_terminal(session, 65535, 65535));
  ASSERT_TRUE(wait_for_final_wait(session));
  session.type("q");
  expect_clean_end(session);
}

}  // namespace
}  // namespace quorlane
