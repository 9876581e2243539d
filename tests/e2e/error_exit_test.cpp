// The one error that ordinary use can meet: a display that cannot be brought up.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process_helpers.h"
#include "support/report_form.h"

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
  EXPECT_EQ(first.standard_error, "");
  // The frame in memory at the report was never drawn on: the mode switch failed.
  EXPECT_TRUE(std::filesystem::exists(screenshot));
  std::filesystem::remove(screenshot);

  // The same call site has the same location on every run, with or without a window.
  const testing::ProgramResult second =
      testing::run_quorlane({"--display=window"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(second.exit_status, 255);
  EXPECT_EQ(second.standard_output, first.standard_output);
}

}  // namespace
}  // namespace quorlane
