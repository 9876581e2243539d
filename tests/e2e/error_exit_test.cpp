// The one error that ordinary use can meet: a display that cannot be brought up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/process_helpers.h"
#include "support/report_form.h"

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
    EXPECT_EQ(result.exit_status, 255);
    // The report alone: no escape of a terminal display went out before it.
    EXPECT_TRUE(testing::is_report_of(result.standard_output, "Illegal function call"))
        << result.standard_output;
    EXPECT_EQ(result.standard_error, "");
    // The frame in memory at the report is written, though no display ever showed it.
    EXPECT_TRUE(std::filesystem::exists(screenshot));
    std::filesystem::remove(screenshot);
    // The same call site has the same location on every run, whichever display failed.
    if (!first_report) first_report = result.standard_output;
    EXPECT_EQ(result.standard_output, *first_report);
  }
}

}  // namespace
}  // namespace quorlane
