// The one error that ordinary use can meet: a display that cannot be brought up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/exit_status.h"
#include "support/process_helpers.h"
#include "support/report_form.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

// Takes the display servers' variables out of the test's environment while it lives.
class NoDisplayServerNamed {
 public:
  NoDisplayServerNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      ::unsetenv(name);
    }
  }
  ~NoDisplayServerNamed() {
    for (const auto& [name, value] : saved_)
      ::setenv(name.c_str(), value.c_str(), 1);
  }
  NoDisplayServerNamed(const NoDisplayServerNamed&) = delete;
  NoDisplayServerNamed& operator=(const NoDisplayServerNamed&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(ErrorExitTest, DisplayThatCannotComeUpIsError5AtTheModeSwitch) {
  const NoDisplayServerNamed no_server;
  // Standard input is not a terminal, so no prompt waits for a key.
  struct Refusal {
    const char* what;
    const char* display;
    std::vector<std::string> environment;
  };
  const Refusal refusals[] = {
      {"a terminal with standard output a file", "--display=terminal", {}},
      {"a window with no display server named", "--display=window", {}},
      {"a window with empty display names", "--display=window", {"DISPLAY=", "WAYLAND_DISPLAY="}},
  };
  std::optional<std::string> first_report;
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    const std::string screenshot = testing::temporary_path("error.png");
    const testing::ProgramResult result =
        testing::run_quorlane({refusal.display, "--screenshot=" + screenshot}, refusal.environment);
    EXPECT_EQ(result.exit_status, ExitStatus::error_report.code());
    // The report alone: no escape of a terminal display went out before it.
    EXPECT_TRUE(testing::is_report_of(result.standard_output, "Illegal function call"))
        << result.standard_output;
    // One line on standard error says why.
    EXPECT_TRUE(result.standard_error.starts_with("quorlane: cannot show the "))
        << result.standard_error;
    EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'), 1)
        << result.standard_error;
    // The frame in memory at the report is written, though no display ever showed it.
    EXPECT_TRUE(std::filesystem::exists(screenshot));
    std::filesystem::remove(screenshot);
    // The same call site has the same location on every run, whichever display failed.
    if (!first_report) first_report = result.standard_output;
    EXPECT_EQ(result.standard_output, *first_report);
  }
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
    EXPECT_EQ(run.exit_status, ExitStatus::error_report.code()) << c.why;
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
  EXPECT_EQ(run.exit_status(), ExitStatus::complete.code()) << run.standard_error();
  EXPECT_EQ(nlohmann::json::parse(testing::read_file(report)).at("run").at("display"), "none");
  std::filesystem::remove(report);
}

}  // namespace
}  // namespace quorlane
