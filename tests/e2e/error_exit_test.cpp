// The one error that ordinary use can meet: a display that cannot be brought up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/process_helpers.h"
#include "support/report_form.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

TEST(ErrorExitTest, DisplayThatCannotComeUpIsError5AtTheModeSwitch) {
  const std::string screenshot = testing::temporary_path("error.png");
  // Standard output is a file, so the terminal display cannot be brought up; standard
  // input is not a terminal, so no prompt waits for a key.
  const testing::ProgramResult first =
      testing::run_quorlane({"--display=terminal", "--screenshot=" + screenshot});
  EXPECT_EQ(first.exit_status, 255);
  EXPECT_TRUE(testing::is_report_of(first.standard_output, "Illegal function call"))
      << first.standard_output;
  EXPECT_EQ(first.standard_error,
            "quorlane: cannot show the terminal display: standard output is not a terminal\n");
  // The frame in memory at the report was never drawn on: the mode switch failed.
  EXPECT_TRUE(std::filesystem::exists(screenshot));
  std::filesystem::remove(screenshot);

  // The same call site has the same location on every run, with or without a window.
  const testing::ProgramResult second =
      testing::run_quorlane({"--display=window"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(second.exit_status, 255);
  EXPECT_EQ(second.standard_output, first.standard_output);
}

// A display named on the command line that cannot be shown is error 5, and one line on
// standard error says why. A video driver that shows nothing is no display.
TEST(ErrorExitTest, RefusedDisplaySaysWhy) {
  const struct {
    std::string display;
    std::vector<std::string> environment;
    std::string why;
  } cases[] = {
      {"window",
       {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
       "no display server is named"},
      {"window", {"SDL_VIDEODRIVER=dummy"}, "SDL's video driver 'dummy' shows nothing"},
      {"window", {"SDL_VIDEODRIVER=offscreen"}, "SDL's video driver 'offscreen' shows nothing"},
  };
  for (const auto& c : cases) {
    const testing::ProgramResult run =
        testing::run_quorlane({"--display=" + c.display}, c.environment);
    EXPECT_EQ(run.exit_status, 255) << c.why;
    EXPECT_TRUE(testing::is_report_of(run.standard_output, "Illegal function call"))
        << run.standard_output;
    EXPECT_TRUE(run.standard_error.starts_with("quorlane: cannot show the " + c.display +
                                               " display: " + c.why))
        << run.standard_error;
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << run.standard_error;
  }
}

// The automatic choice passes over a window that nobody would see, whose final wait would
// never end.
TEST(ErrorExitTest, AutomaticChoicePassesOverADriverThatShowsNothing) {
  const std::string report = testing::temporary_path("report.json");
  testing::WatchedProgram run({"--report=" + report}, {"SDL_VIDEODRIVER=dummy"});
  ASSERT_TRUE(run.wait_for_end(std::chrono::seconds(600))) << "the final wait did not end";
  EXPECT_EQ(run.exit_status(), 0) << run.standard_error();
  EXPECT_EQ(nlohmann::json::parse(testing::read_file(report)).at("display"), "none");
  std::filesystem::remove(report);
}

}  // namespace
}  // namespace quorlane
