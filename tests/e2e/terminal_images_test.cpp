// The terminal display's image forms in real terminals on a private Xvfb: Debian's xterm as a
// VT340 for sixel, and kitty, drawing with Mesa's software OpenGL, for its own protocol. The
// X screen is photographed at the final wait and compared with --screenshot; a key sent with
// xdotool ends the wait.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display_geometry.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"
#include "support/x_server.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;
using testing::IndexedImage;

constexpr auto start_allowance = 30s;
constexpr auto workload_timeout = 600s;
// What the terminal takes to show the last frame after the final wait begins.
constexpr auto picture_allowance = 20s;
// The terminals' background, a colour that no 6-bit component widens to (18 is none of 0,
// 4, 8, 12, 16, 20, ...), so that the picture stands out from it exactly.
// The terminals' foreground is the same: the status row, written in the terminal's own
// colours, then leaves the photograph as the background.
constexpr std::uint8_t background[3] = {0x12, 0x12, 0x12};
constexpr const char* background_name = "#121212";

struct Photo {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

// A photograph kept as a binary PPM for a look after a failure.
void write_ppm(const Photo& photo, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << photo.width << " " << photo.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(photo.rgb.data()),
            static_cast<std::streamsize>(photo.rgb.size()));
}

// The picture: the largest band of rows that each differ from the background in the same
// number of pixels (every pixel of the picture differs from it). The status row below the
// picture, which a terminal may draw in colours of its own for a moment, is a band of its own
// and is left out, as are the rows that hold both.
PixelRect picture_in(const Photo& photo) {
  std::vector<int> differing(static_cast<std::size_t>(photo.height), 0);
  for (int y = 0; y < photo.height; ++y) {
    for (int x = 0; x < photo.width; ++x) {
      const std::uint8_t* p = photo.at(x, y);
      if (p[0] != background[0] || p[1] != background[1] || p[2] != background[2]) ++differing[y];
    }
  }
  int best_top = 0, best_rows = 0;
  long best_area = 0;
  for (int top = 0; top < photo.height;) {
    int rows = 1;
    while (top + rows < photo.height && differing[top + rows] == differing[top])
      ++rows;
    if (const long area = static_cast<long>(differing[top]) * rows; area > best_area) {
      best_area = area;
      best_top = top;
      best_rows = rows;
    }
    top += rows;
  }
  if (best_area == 0) return {};
  int left = photo.width, right = -1;
  for (int y = best_top; y < best_top + best_rows; ++y) {
    for (int x = 0; x < photo.width; ++x) {
      const std::uint8_t* p = photo.at(x, y);
      if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return {left, best_top, right - left + 1, best_rows};
}

// Whether the photograph shows `frame` as a picture at 4:3, no smaller than the frame, each
// frame pixel looked at in the middle of the area it covers, within `tolerance` per
// component.
::testing::AssertionResult shows_frame(const Photo& photo, const IndexedImage& frame, int tolerance,
                                       PixelRect& picture) {
  picture = picture_in(photo);
  if (picture.width < 320) {
    return ::testing::AssertionFailure()
           << "a picture of " << picture.width << " x " << picture.height << " at " << picture.x
           << "," << picture.y;
  }
  if (std::abs(3 * picture.width - 4 * picture.height) > 4) {
    return ::testing::AssertionFailure() << "not 4:3: " << picture.width << " x " << picture.height;
  }
  int wrong = 0;
  std::string first;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const png_color& colour = frame.palette[frame.pixels[static_cast<std::size_t>(y) * 320 + x]];
      const std::uint8_t* shown = photo.at(picture.x + (2 * x + 1) * picture.width / 640,
                                           picture.y + (2 * y + 1) * picture.height / 400);
      if (std::abs(shown[0] - colour.red) > tolerance ||
          std::abs(shown[1] - colour.green) > tolerance ||
          std::abs(shown[2] - colour.blue) > tolerance) {
        if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  if (wrong > 0) {
    return ::testing::AssertionFailure() << wrong << " of 64000 pixels differ, first " << first;
  }
  return ::testing::AssertionSuccess();
}

class TerminalImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.started()) << "Xvfb did not start (Debian's xvfb: scripts/setup.sh --test)";
    screenshot_ = testing::temporary_path("frame.png");
    status_ = testing::temporary_path("status");
    go_ = testing::temporary_path("go");
    report_ = testing::temporary_path("report.json");
  }
  void TearDown() override {
    if (terminal_ > 0) {
      ::kill(terminal_, SIGKILL);
      ::waitpid(terminal_, nullptr, 0);
    }
    std::filesystem::remove(screenshot_);
    std::filesystem::remove(status_);
    std::filesystem::remove(go_);
    std::filesystem::remove(report_);
  }

  // The terminal as the run's report names it: display_facts.terminal.
  nlohmann::json reported_terminal() const {
    return nlohmann::json::parse(testing::read_file(report_))
        .at("run")
        .at("display_facts")
        .at("terminal");
  }

  // The shell command that the terminal runs: once the terminal's window is up, quorlane with
  // `form`, then its exit status written down. A terminal that draws with software OpenGL on a
  // busy machine can take seconds to come up, and until then would not answer the questions
  // that `auto` asks within their bound.
  std::string command(const std::string& form) const {
    return "while [ ! -e " + testing::shell_quote(go_) + " ]; do sleep 0.05; done; " +
           testing::shell_quote(QUORLANE_BINARY) +
           " --display=terminal --terminal-graphics=" + form +
           " --screenshot=" + testing::shell_quote(screenshot_) +
           " --report=" + testing::shell_quote(report_) + "; echo $? > " +
           testing::shell_quote(status_);
  }

  // Runs the terminal to the final wait, photographs its window until it shows the
  // screenshot's frame (the last frames may still be on their way), ends the wait with a key
  // and checks the run's end. The picture's place in the window goes to `picture`.
  void run_to_the_end(const std::string& title, int tolerance, PixelRect& picture) {
    ASSERT_GT(terminal_, 0) << "the terminal did not start";
    unsigned long window = 0;
    const auto window_deadline = std::chrono::steady_clock::now() + start_allowance;
    while ((window = server_.find_window(title)) == 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), window_deadline) << "no window " << title;
      std::this_thread::sleep_for(20ms);
    }
    std::ofstream{go_};
    const auto wait_deadline = std::chrono::steady_clock::now() + workload_timeout;
    while (!std::filesystem::exists(screenshot_)) {
      ASSERT_FALSE(std::filesystem::exists(status_))
          << "ended early: " << testing::read_file(status_);
      ASSERT_LT(std::chrono::steady_clock::now(), wait_deadline) << "no final wait";
      std::this_thread::sleep_for(20ms);
    }
    const IndexedImage frame = testing::read_png(screenshot_);
    ASSERT_EQ(frame.palette.size(), 256u);
    const testing::WindowGeometry geometry = server_.geometry(window);
    Photo photo{geometry.width, geometry.height, {}};
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "no photograph";
    const auto shown_deadline = std::chrono::steady_clock::now() + picture_allowance;
    while (std::chrono::steady_clock::now() < shown_deadline) {
      photo.rgb = server_.capture(window);
      if (photo.rgb.size() == static_cast<std::size_t>(photo.width) * photo.height * 3) {
        shown = shows_frame(photo, frame, tolerance, picture);
        if (shown) break;
      }
      std::this_thread::sleep_for(100ms);
    }
    if (!shown) {
      const std::string kept = testing::temporary_path("photograph.ppm");
      write_ppm(photo, kept);
      ADD_FAILURE() << shown.message() << " (the last photograph: " << kept << ")";
    }
    ASSERT_FALSE(std::filesystem::exists(status_)) << "the final wait ended by itself";
    server_.press_key(window, "x");
    const auto end_deadline = std::chrono::steady_clock::now() + 10s;
    while (testing::read_file(status_).empty()) {
      ASSERT_LT(std::chrono::steady_clock::now(), end_deadline) << "the key did not end the run";
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(testing::read_file(status_), "0\n");
  }

  testing::XvfbServer server_;
  int terminal_ = -1;
  std::string screenshot_;
  std::string status_;
  std::string go_;
  std::string report_;
};

TEST_F(TerminalImagesTest, XtermShowsTheSixelImageExactly) {
  // 100 x 40 cells of 6 x 13 pixels without a border: the last row is the status, and the
  // picture is 600 x 450 from row 2. A VT340 has 16 colour registers unless told more.
  terminal_ = server_.start_client({"xterm",
                                    "-ti",
                                    "vt340",
                                    "-xrm",
                                    "XTerm*numColorRegisters: 256",
                                    "-fn",
                                    "6x13",
                                    "-geometry",
                                    "100x40+0+0",
                                    "-b",
                                    "0",
                                    "-bg",
                                    background_name,
                                    "-fg",
                                    background_name,
                                    "-T",
                                    "quorlane-sixel",
                                    "-e",
                                    "sh",
                                    "-c",
                                    command("sixel")});
  PixelRect picture;
  // Sixel colours are whole per cents: within 3 of 255.
  run_to_the_end("quorlane-sixel", 3, picture);
  const PixelPictureLayout layout = layout_pixel_picture(100, 39, {6, 13});
  EXPECT_EQ(picture, (PixelRect{layout.column * 6, layout.row * 13, layout.picture.width,
                                layout.picture.height}));
  // Asked for the pixel size it does not tell, xterm names itself too.
  const nlohmann::json terminal = reported_terminal();
  EXPECT_THAT(terminal.at("value").get<std::string>(),
              ::testing::MatchesRegex("XTerm\\([0-9]+\\)"));
  EXPECT_EQ(terminal.at("source"), "XTVERSION (CSI > 0 q)");
}

// kitty logs every sequence it does not know: the questions asked and the farewell are all
// ones it knows, so its log shows no parse error.
TEST_F(TerminalImagesTest, KittyChosenByAutoShowsItsImageExactly) {
  // kitty draws with OpenGL, here Mesa's software renderer; its cells follow its font.
  const std::string log = testing::temporary_path("kitty.log");
  terminal_ = server_.start_client({"kitty",
                                    "--config",
                                    "NONE",
                                    "-o",
                                    std::string("background=") + background_name,
                                    "-o",
                                    std::string("foreground=") + background_name,
                                    "-o",
                                    "initial_window_width=720",
                                    "-o",
                                    "initial_window_height=540",
                                    "-o",
                                    "remember_window_size=no",
                                    "-o",
                                    "window_padding_width=0",
                                    "--title",
                                    "quorlane-kitty",
                                    "sh",
                                    "-c",
                                    command("auto")},
                                   {"LIBGL_ALWAYS_SOFTWARE=1"}, log);
  PixelRect picture;
  run_to_the_end("quorlane-kitty", 0, picture);
  // The farewell is written as the run ends; kitty logs what it parses as it does.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(testing::read_file(log).find("PARSE ERROR"), std::string::npos)
      << testing::read_file(log);
  std::filesystem::remove(log);
  // kitty names itself and its version in answer to XTVERSION, asked with auto's questions.
  const nlohmann::json terminal = reported_terminal();
  EXPECT_THAT(terminal.at("value").get<std::string>(),
              ::testing::MatchesRegex("kitty\\([0-9]+\\.[0-9]+\\.[0-9]+\\)"));
  EXPECT_EQ(terminal.at("source"), "XTVERSION (CSI > 0 q)");
}

}  // namespace
}  // namespace quorlane
