// The window display for real: the built program on a private Xvfb, photographed, resized,
// typed into with xdotool and closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "machine/exit_status.h"
#include "platform/display/display_geometry.h"
#include "support/frame_text.h"
#include "support/patience.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"
#include "support/tmux_session.h"
#include "support/watched_program.h"
#include "support/x_server.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;
using testing::IndexedImage;
using testing::WatchedProgram;
using testing::WindowGeometry;

// The whole workload, even in a sanitizer's build on a slow machine.
constexpr auto workload_timeout = 600s;
// How long the final wait is watched for an end that a key from before it would bring.
constexpr auto early_key_allowance = 400ms;
// How long the window is given to show a frame (it refreshes dozens of times a second).
constexpr auto show_timeout = 10s;
// The run's window by its title, whatever the run's state.
const std::string quorlane_window = "Quorlane.*";

// The line that a run shown on the screen leaves on its terminal after the end.
const std::regex result_after_end(
    R"(\nResult: [ -]\d+(\.\d+)? \(monotonic clock: \d+\.\d{3} s\)\n)");

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.started()) << "Xvfb did not start (Debian's xvfb: scripts/setup.sh --test)";
    // The runs see this server and no other.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
    ::setenv("DISPLAY", server_.display().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("DISPLAY");
    for (const auto& [name, value] : saved_)
      ::setenv(name.c_str(), value.c_str(), 1);
  }

  // The run's window, once it has opened (0 if it does not within the time).
  unsigned long wait_for_window(WatchedProgram& program) {
    for (int i = 0; i < 3000 && program.running(); ++i) {
      if (const unsigned long window = server_.find_window(quorlane_window)) return window;
      std::this_thread::sleep_for(10ms);
    }
    return 0;
  }

  // Starts a windowed run from a shell in `session`, whose standard output is then a terminal,
  // so that the text is drawn in the window; the shell prints "exit=<status>" after it. The
  // run's window, once it has opened (0 if it does not within the time).
  unsigned long start_from_terminal(const testing::TmuxSession& session,
                                    const std::string& screenshot,
                                    std::chrono::milliseconds look_interval) {
    session.type("DISPLAY=" + server_.display() + " " + testing::shell_quote(QUORLANE_BINARY) +
                     " --display=window --scale=1 --screenshot=" + screenshot +
                     "; echo \"exit\"\"=$?\"",
                 true);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      if (const unsigned long window = server_.find_window(quorlane_window)) return window;
      std::this_thread::sleep_for(look_interval);
    }
    return 0;
  }

  // The screenshot is written when the final wait begins.
  static bool wait_for_final_wait(WatchedProgram& program, const std::string& screenshot) {
    const auto end = std::chrono::steady_clock::now() + workload_timeout;
    while (!std::filesystem::exists(screenshot)) {
      if (!program.running() || std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  // Photographs the window until it shows `frame` at `width` x `height`, or the time is up.
  ::testing::AssertionResult wait_until_window_shows(unsigned long window, int width, int height,
                                                     const IndexedImage& frame) const;

  testing::XvfbServer server_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// Whether a photograph of the window (width x height, red, green, blue) shows `frame` in
// its colours, letterboxed at 4:3 with black bars. Every frame pixel is looked at in the
// middle of the area it covers; a few may differ where the renderer rounds an edge.
::testing::AssertionResult window_shows(const std::vector<std::uint8_t>& photo, int width,
                                        int height, const IndexedImage& frame) {
  if (photo.size() != static_cast<std::size_t>(width) * height * 3) {
    return ::testing::AssertionFailure() << "a photograph of " << photo.size() << " bytes";
  }
  const auto at = [&](int x, int y) {
    return &photo[(static_cast<std::size_t>(y) * width + x) * 3];
  };
  const PixelRect picture = letterbox({width, height}, frame_size, frame_pixel_aspect);
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const png_color& colour = frame.palette[frame.pixels[static_cast<std::size_t>(y) * 320 + x]];
      const std::uint8_t* shown = at(picture.x + (2 * x + 1) * picture.width / 640,
                                     picture.y + (2 * y + 1) * picture.height / 400);
      if (shown[0] != colour.red || shown[1] != colour.green || shown[2] != colour.blue) ++wrong;
    }
  }
  if (wrong > 64000 / 200) {
    return ::testing::AssertionFailure() << wrong << " of 64000 pixels differ";
  }
  // The bars, one pixel clear of the picture's edge.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool bar = x < picture.x - 1 || x > picture.x + picture.width || y < picture.y - 1 ||
                       y > picture.y + picture.height;
      const std::uint8_t* shown = at(x, y);
      if (bar && (shown[0] | shown[1] | shown[2]) != 0) {
        return ::testing::AssertionFailure() << "the bar is not black at " << x << "," << y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WindowTest::wait_until_window_shows(unsigned long window, int width,
                                                               int height,
                                                               const IndexedImage& frame) const {
  const auto end = std::chrono::steady_clock::now() + show_timeout;
  while (true) {
    ::testing::AssertionResult shown = window_shows(server_.capture(window), width, height, frame);
    if (shown || std::chrono::steady_clock::now() >= end) return shown;
    std::this_thread::sleep_for(20ms);
  }
}

TEST_F(WindowTest, ShowsTheFrameLetterboxedAndEndsOnAKeyAfterTheFinalWait) {
  const std::string screenshot = testing::temporary_path("window.png");
  const std::string report = testing::temporary_path("window.json");
  WatchedProgram run(
      {"--display=window", "--scale=2", "--screenshot=" + screenshot, "--report=" + report});
  const unsigned long window = wait_for_window(run);
  ASSERT_NE(window, 0u) << run.standard_error();
  const WindowGeometry opened = server_.geometry(window);
  EXPECT_EQ(opened.width, 640);
  EXPECT_EQ(opened.height, 480);

  // A key during the workload goes down before the wait has begun: it must not end it. Nor
  // do Ctrl-C, Ctrl-\ and Ctrl-Z with the window in front interrupt the run.
  server_.press_key(window, "space");
  for (const char* key : {"ctrl+c", "ctrl+backslash", "ctrl+z"})
    server_.press_key(window, key);
  ASSERT_FALSE(std::filesystem::exists(screenshot))
      << "the workload ended before the early key: " << run.standard_error()
      << run.standard_output().substr(0, 200);
  ASSERT_TRUE(wait_for_final_wait(run, screenshot)) << run.standard_error();
  ASSERT_FALSE(run.wait_for_end(early_key_allowance))
      << "a key pressed during the workload ended the final wait";

  const IndexedImage frame = testing::read_png(screenshot);
  ASSERT_EQ(frame.palette.size(), 256u);
  // Standard output is a file here, so the text went there, not onto the screen.
  EXPECT_TRUE(run.standard_output().starts_with("Quorlane [Advanced] [ZR]\r\n"));
  EXPECT_TRUE(wait_until_window_shows(window, 640, 480, frame));
  // Made wider than 4:3, the window shows the same picture with bars left and right.
  server_.resize(window, 800, 400);
  EXPECT_TRUE(wait_until_window_shows(window, 800, 400, frame));
  const WindowGeometry resized = server_.geometry(window);
  EXPECT_EQ(resized.width, 800);
  EXPECT_EQ(resized.height, 400);

  server_.press_key(window, "x");
  ASSERT_TRUE(run.wait_for_end(testing::patience))
      << "a key after the final wait began did not end it";
  EXPECT_EQ(run.exit_status(), ExitStatus::complete.code()) << run.standard_error();
  EXPECT_EQ(server_.find_window(quorlane_window), 0u) << "the window stayed open";
  // The report tells where the run was shown.
  const nlohmann::json shown = nlohmann::json::parse(testing::read_file(report)).at("run");
  EXPECT_EQ(shown.at("display"), "window");
  EXPECT_EQ(shown.at("scale"), 2);
  EXPECT_TRUE(shown.at("terminal_graphics").is_null());
  EXPECT_EQ(shown.at("output_is_terminal"), false);
  // And what SDL told of the window: the X server's driver, the software renderer the window
  // asks for, and the X screen's mode.
  const nlohmann::json& facts = shown.at("display_facts");
  EXPECT_EQ(facts.at("video_driver"),
            (nlohmann::json{{"value", "x11"}, {"source", "SDL_GetCurrentVideoDriver"}}));
  EXPECT_EQ(facts.at("renderer").at("value"), "software");
  EXPECT_NE(facts.at("renderer_flags").at("value").get<std::string>().find("software"),
            std::string::npos);
  EXPECT_THAT(facts.at("display_mode").at("value").get<std::string>(),
              ::testing::MatchesRegex("[1-9][0-9]* x [1-9][0-9]*"));
  const nlohmann::json& refresh = facts.at("refresh_hz");
  if (refresh.at("value").is_null()) {
    EXPECT_FALSE(refresh.at("reason").get<std::string>().empty());
  } else {
    EXPECT_GT(refresh.at("value").get<double>(), 0);
  }
  RecordProperty("display_facts", facts.dump());
  std::filesystem::remove(screenshot);
  std::filesystem::remove(report);
}

TEST_F(WindowTest, RunFromATerminalDrawsItsTextInTheWindow) {
  // With standard output a terminal, the console is the window: the text is drawn there.
  const testing::TmuxSession session(100, 30);
  ASSERT_TRUE(session.started());
  const std::string screenshot = testing::temporary_path("console.png");
  std::filesystem::remove(screenshot);  // one that a failed run left
  const unsigned long window = start_from_terminal(session, screenshot, 20ms);
  ASSERT_NE(window, 0u) << session.capture();
  for (int i = 0; i < 3000 && !std::filesystem::exists(screenshot); ++i) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(std::filesystem::exists(screenshot)) << session.capture();
  // At the final wait the title tells the result, and that a key ends the wait.
  std::string title;
  for (int i = 0; i < 250 && !title.ends_with("; press a key to end"); ++i) {
    title = server_.window_name(window);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(std::regex_match(
      title, std::regex(R"(Quorlane: done, Result: -?\d+(\.\d+)?; press a key to end)")))
      << title;
  // The title asks for a key only once the wait has begun: the first key ends it.
  server_.press_key(window, "x");
  ASSERT_TRUE(session.wait_for_text("exit=", testing::patience)) << session.capture();
  EXPECT_NE(session.capture().find(testing::shown_exit(ExitStatus::complete)), std::string::npos)
      << session.capture();
  // The result stays on the terminal, the same as in the title.
  const std::string pane = session.capture();
  EXPECT_TRUE(std::regex_search(pane, result_after_end)) << pane;
  const std::string result = title.substr(title.find("Result: ") + 8);
  const std::string number = result.substr(0, result.find(';'));
  // The blank before the number is a sign's place: across midnight the result is negative.
  const std::string sign_place = number.starts_with('-') ? "" : " ";
  EXPECT_NE(pane.find("Result: " + sign_place + number + " (monotonic"), std::string::npos) << pane;
  const IndexedImage frame = testing::read_png(screenshot);
  EXPECT_EQ(testing::frame_text_row(frame.pixels, 1, 24, 2), "Quorlane [Advanced] [ZR]");
  EXPECT_EQ(testing::frame_text_row(frame.pixels, 2, 20, 2), "by the Quorlane team");
  EXPECT_EQ(testing::frame_text_row(frame.pixels, 4, 8, 15), "Result: ");
  std::filesystem::remove(screenshot);
}

TEST_F(WindowTest, AutomaticChoiceOpensAWindowAndClosingItEndsTheRun) {
  WatchedProgram run({"--scale=1"});
  const unsigned long window = wait_for_window(run);
  ASSERT_NE(window, 0u) << run.standard_error();
  const WindowGeometry opened = server_.geometry(window);
  EXPECT_EQ(opened.width, 320);
  EXPECT_EQ(opened.height, 240);
  ASSERT_TRUE(server_.ask_to_close(window));
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(run.wait_for_end(testing::patience)) << "closing the window did not end the run";
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
  EXPECT_EQ(run.exit_status(), ExitStatus::window_closed.code()) << run.standard_error();
  EXPECT_EQ(run.standard_output().find("Result: "), std::string::npos) << "the run went on";
}

// A standard stream closed at start is not taken by the X connection: text written to it
// would otherwise go into the connection and end the run.
TEST_F(WindowTest, RunsToItsEndWithAStandardStreamClosed) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    const std::string screenshot = testing::temporary_path("closed.png");
    WatchedProgram run({"--display=window", "--scale=1", "--screenshot=" + screenshot}, {}, {fd});
    const unsigned long window = wait_for_window(run);
    ASSERT_NE(window, 0u) << "fd " << fd << " closed";
    ASSERT_TRUE(wait_for_final_wait(run, screenshot)) << "fd " << fd << " closed";
    // The screenshot comes just before the wait begins: the key is pressed until one ends it.
    for (int attempt = 0; attempt < 10 && run.running(); ++attempt) {
      server_.press_key(window, "x");
      run.wait_for_end(2s);
    }
    ASSERT_FALSE(run.running()) << "fd " << fd << " closed";
    EXPECT_EQ(run.exit_status(), ExitStatus::complete.code()) << "fd " << fd << " closed";
    std::filesystem::remove(screenshot);
    // The next run's window is looked for by its title: this one's must be gone first.
    const auto give_up_at = std::chrono::steady_clock::now() + 10s;
    while (server_.find_window(quorlane_window) != 0 &&
           std::chrono::steady_clock::now() < give_up_at) {
      std::this_thread::sleep_for(20ms);
    }
  }
}

// The title says whether the run is going; closing the window during the run ends it at once
// (130), closing it at the final wait ends it as a key does (0), with the result left on the
// terminal.
TEST_F(WindowTest, TitleTellsTheStateAndClosingAtTheFinalWaitIsAKey) {
  // A window manager shows the title, and closes the window as its close button does.
  ASSERT_TRUE(server_.start_window_manager(0));
  const testing::TmuxSession session(100, 30);
  ASSERT_TRUE(session.started());
  const std::string screenshot = testing::temporary_path("closed-at-wait.png");
  std::filesystem::remove(screenshot);  // one that a failed run left
  const unsigned long window = start_from_terminal(session, screenshot, 5ms);
  ASSERT_NE(window, 0u) << session.capture();
  // Until the final wait, the title says the run is going, and nothing more (the run is short:
  // WindowTest.TitleSaysRunningWhileTheWorkloadRuns holds one still to look).
  while (!std::filesystem::exists(screenshot)) {
    const std::string title = server_.window_name(window);
    if (std::filesystem::exists(screenshot)) break;
    EXPECT_EQ(title, "Quorlane: running");
    ASSERT_EQ(session.capture().find("exit="), std::string::npos) << session.capture();
  }
  std::string title;
  for (int i = 0; i < 250 && !title.ends_with("; press a key to end"); ++i) {
    title = server_.window_name(window);
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(title.ends_with("; press a key to end")) << title;
  ASSERT_TRUE(server_.ask_to_close(window));
  ASSERT_TRUE(session.wait_for_text("exit=", testing::patience)) << session.capture();
  const std::string pane = session.capture();
  EXPECT_NE(pane.find(testing::shown_exit(ExitStatus::complete)), std::string::npos) << pane;
  EXPECT_TRUE(std::regex_search(pane, result_after_end)) << pane;
  std::filesystem::remove(screenshot);
}

// During the workload the title says so: the run, stopped as soon as its window is there, is
// looked at while it cannot go on.
TEST_F(WindowTest, TitleSaysRunningWhileTheWorkloadRuns) {
  const std::string screenshot = testing::temporary_path("running.png");
  std::filesystem::remove(screenshot);
  WatchedProgram run({"--display=window", "--scale=1", "--screenshot=" + screenshot});
  const unsigned long window = wait_for_window(run);
  ASSERT_NE(window, 0u) << run.standard_error();
  ASSERT_EQ(::kill(run.pid(), SIGSTOP), 0);
  const bool waiting = std::filesystem::exists(screenshot);
  const std::string title = server_.window_name(window);
  ASSERT_EQ(::kill(run.pid(), SIGCONT), 0);
  ASSERT_FALSE(waiting) << "the workload was over before its window was found";
  EXPECT_EQ(title, "Quorlane: running");
  ASSERT_TRUE(wait_for_final_wait(run, screenshot)) << run.standard_error();
  for (int attempt = 0; attempt < 10 && run.running(); ++attempt) {
    server_.press_key(window, "x");
    run.wait_for_end(2s);
  }
  EXPECT_EQ(run.exit_status(), ExitStatus::complete.code());
  std::filesystem::remove(screenshot);
}

// With a window manager whose panel takes the top of the screen, a window too large for the
// rest opens at the largest scale that fits, inside the work area, and says so.
TEST_F(WindowTest, WindowNeverOpensLargerThanTheWorkArea) {
  ASSERT_TRUE(server_.start_window_manager(100));
  const WindowGeometry area = server_.work_area();
  ASSERT_EQ(area.y, 100);
  ASSERT_EQ(area.height, 924);
  const std::string screenshot = testing::temporary_path("scaled.png");
  std::filesystem::remove(screenshot);  // one that a failed run left
  WatchedProgram run({"--display=window", "--scale=8", "--screenshot=" + screenshot});
  const unsigned long window = wait_for_window(run);
  ASSERT_NE(window, 0u) << run.standard_error();
  // 2560 x 1920 does not fit 1280 x 924; 1280 x 960 neither; 960 x 720 does. The window
  // manager places it inside the work area, once it has taken it over.
  const auto placed_inside = [&](const WindowGeometry& placed) {
    return placed.width == 960 && placed.height == 720 && placed.x >= area.x &&
           placed.y >= area.y && placed.x + placed.width <= area.x + area.width &&
           placed.y + placed.height <= area.y + area.height;
  };
  const auto give_up_at = std::chrono::steady_clock::now() + show_timeout;
  WindowGeometry placed = server_.absolute_geometry(window);
  while (!placed_inside(placed) && std::chrono::steady_clock::now() < give_up_at) {
    std::this_thread::sleep_for(20ms);
    placed = server_.absolute_geometry(window);
  }
  EXPECT_TRUE(placed_inside(placed))
      << placed.width << " x " << placed.height << " at " << placed.x << ", " << placed.y;
  ASSERT_TRUE(wait_for_final_wait(run, screenshot)) << run.standard_error();
  for (int attempt = 0; attempt < 10 && run.running(); ++attempt) {
    server_.press_key(window, "x");
    run.wait_for_end(2s);
  }
  ASSERT_FALSE(run.running());
  EXPECT_EQ(run.exit_status(), ExitStatus::complete.code());
  EXPECT_EQ(testing::without_warnings(run.standard_error()),
            "quorlane: a window of 2560 x 1920 (--scale=8) is larger than the screen's usable "
            "1280 x 924: it opens at --scale=3, 960 x 720\n");
  std::filesystem::remove(screenshot);
}

TEST_F(WindowTest, LosingTheXServerEndsTheRunAsAClosedWindowDoes) {
  WatchedProgram run({"--display=window", "--scale=1"});
  ASSERT_NE(wait_for_window(run), 0u) << run.standard_error();
  server_.kill_now();
  ASSERT_TRUE(run.wait_for_end(testing::patience)) << "the run went on without its display";
  EXPECT_EQ(run.exit_status(), ExitStatus::window_closed.code()) << run.standard_error();
  EXPECT_EQ(run.standard_error(),
            "quorlane: the display was lost: the connection to the X server broke\n");
  EXPECT_EQ(run.standard_output().find("Result: "), std::string::npos) << "the run went on";
}

// Another client destroys the window: the X error that the window's next request meets ends
// the run as a lost display does, through the program's one end: 130, one line, and no
// temporary file left beside an output.
TEST_F(WindowTest, WindowDestroyedByAnotherClientEndsTheRunAsALostDisplay) {
  const std::string folder = testing::temporary_path("destroyed");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  WatchedProgram run({"--display=window", "--scale=1", "--report=" + folder + "/run.json"});
  const unsigned long window = wait_for_window(run);
  ASSERT_NE(window, 0u) << run.standard_error();
  ASSERT_TRUE(server_.destroy(window));
  ASSERT_TRUE(run.wait_for_end(testing::patience)) << "the run went on without its window";
  EXPECT_EQ(run.exit_status(), ExitStatus::window_closed.code());
  EXPECT_EQ(run.standard_error(),
            "quorlane: the display was lost: the X server refused a request of the window's\n");
  EXPECT_EQ(run.standard_output().find("Result: "), std::string::npos) << "the run went on";
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}

// A window manager that never maps the window: the wait for the window to be shown is bounded,
// and the run ends as for a window that cannot be shown, saying why.
TEST_F(WindowTest, WindowThatIsNeverShownEndsTheRunWithinTheBound) {
  ASSERT_TRUE(server_.hold_windows_unmapped());
  const auto started = std::chrono::steady_clock::now();
  WatchedProgram run({"--display=window", "--scale=1"});
  ASSERT_TRUE(run.wait_for_end(30s)) << "the run waited for ever for its window to be shown";
  // The program's bound is 5 s.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
  EXPECT_EQ(run.exit_status(), ExitStatus::error_report.code());
  EXPECT_EQ(run.standard_error(),
            "quorlane: cannot show the window display: the window was not shown within 5 s\n");
}

// The processes, other than this one, whose environment names `display`: what a run on it
// started and left behind.
std::vector<std::string> processes_naming_display(const std::string& display) {
  std::vector<std::string> found;
  const std::string entry = "DISPLAY=" + display;
  for (const int pid : testing::process_ids()) {
    if (pid == ::getpid()) continue;
    const std::string folder = "/proc/" + std::to_string(pid);
    const std::string environment = testing::read_file(folder + "/environ");
    std::size_t at = 0;
    for (std::size_t end; (end = environment.find('\0', at)) != std::string::npos; at = end + 1) {
      if (environment.compare(at, end - at, entry) == 0) {
        const std::string command = testing::read_file(folder + "/comm");
        found.push_back(std::to_string(pid) + " " + command.substr(0, command.find('\n')));
        break;
      }
    }
  }
  return found;
}

// Where no session bus runs (no DBUS_SESSION_BUS_ADDRESS, no bus under XDG_RUNTIME_DIR), the
// D-Bus library that SDL asks for one would launch one through dbus-launch on the X server,
// which lives on after the run: a run leaves nothing behind.
TEST_F(WindowTest, RunWithoutASessionBusLeavesNoBusBehind) {
  ASSERT_EQ(::access("/usr/bin/dbus-launch", X_OK), 0)
      << "no dbus-launch, which would start the bus (Debian's dbus-x11: scripts/setup.sh --test)";
  // Put back by TearDown, whatever the test's end.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    saved_.emplace_back("DBUS_SESSION_BUS_ADDRESS", address);
  }
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string runtime = testing::temporary_path("runtime");
  std::filesystem::remove_all(runtime);
  std::filesystem::create_directories(runtime);
  {
    WatchedProgram run({"--display=window", "--scale=1"}, {"XDG_RUNTIME_DIR=" + runtime});
    const unsigned long window = wait_for_window(run);
    ASSERT_NE(window, 0u) << run.standard_error();
    ::kill(run.pid(), SIGTERM);
    ASSERT_TRUE(run.wait_for_end(testing::patience));
    EXPECT_EQ(run.exit_status(), ExitStatus::ended_by(SIGTERM).code()) << run.standard_error();
    EXPECT_EQ(run.standard_error(), "");
  }
  std::string left;
  for (const std::string& process : processes_naming_display(server_.display())) {
    ::kill(std::stoi(process), SIGKILL);
    left += " " + process;
  }
  EXPECT_EQ(left, "") << "left running";
  std::filesystem::remove_all(runtime);
}

// An X server that does not answer (stopped): connecting to it is bounded, and it counts as no
// display server at all.
TEST_F(WindowTest, XServerThatDoesNotAnswerIsNoDisplay) {
  struct Case {
    const char* display;
    bool runs;  // the run goes on without a window
  };
  const Case cases[] = {{"--display=auto", true}, {"--display=window", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    server_.stop();
    const auto started = std::chrono::steady_clock::now();
    WatchedProgram run({c.display});
    if (c.runs) {
      const auto give_up_at = started + 10s;
      while (run.standard_output().find("Progress:") == std::string::npos &&
             std::chrono::steady_clock::now() < give_up_at && run.running()) {
        std::this_thread::sleep_for(10ms);
      }
      EXPECT_NE(run.standard_output().find("Progress:"), std::string::npos)
          << "the run did not begin without the server";
      // The program's bound is 2 s.
      EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
      ::kill(run.pid(), SIGTERM);
      ASSERT_TRUE(run.wait_for_end(testing::patience));
      EXPECT_EQ(run.exit_status(), ExitStatus::ended_by(SIGTERM).code());
    } else {
      ASSERT_TRUE(run.wait_for_end(testing::patience)) << "the window waited for the server";
      EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
      EXPECT_EQ(run.exit_status(), ExitStatus::error_report.code());
      EXPECT_EQ(run.standard_error(),
                "quorlane: cannot show the window display: the display server does not answer\n");
    }
    server_.resume();
  }
}

}  // namespace
}  // namespace quorlane
