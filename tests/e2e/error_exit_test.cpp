// The one error that ordinary use can meet: a display that cannot be brought up.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

TEST(ErrorExitTest, DisplayThatCannotComeUpIsError5AtTheModeSwitch) {
  const std::string screenshot = testing::temporary_path("error.png");
  // Standard output is a file, so the terminal display cannot be brought up; standard
  // input is not a terminal, so no prompt waits for a key.
  const testing::ProgramResult first =
      testing::run_quorlane({"--display=terminal", "--screenshot=" + screenshot});
  EXPECT_EQ(first.exit_status, 255);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(
      first.standard_output, match,
      std::regex(
          "\r\nIllegal function call in module MORVEL3  at address ([0-9A-F]{4}:[0-9A-F]{4})\r\n")))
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
