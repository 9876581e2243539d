// The built program: a complete headless run, its screenshot, and refused command lines.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "machine/screen/palette.h"
#include "platform/display/colour.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

using testing::ProgramResult;
using testing::run_quorlane;
using testing::temporary_path;

using testing::IndexedImage;
using testing::read_png;

TEST(CommandLineTest, HeadlessRunWritesTheFrameAsAnIndexedPng) {
  const std::string path = temporary_path("frame.png");
  const ProgramResult result = run_quorlane({"--display=none", "--screenshot=" + path});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  const IndexedImage image = read_png(path);
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 200u);
  EXPECT_EQ(image.bit_depth, 8);
  EXPECT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(image.palette[i].red, widen_component(default_palette[i].red)) << i;
    EXPECT_EQ(image.palette[i].green, widen_component(default_palette[i].green)) << i;
    EXPECT_EQ(image.palette[i].blue, widen_component(default_palette[i].blue)) << i;
  }
  // The points fill the lower 160 rows with many colours.
  std::vector<bool> used(256);
  for (std::size_t i = 40 * 320; i < image.pixels.size(); ++i)
    used[image.pixels[i]] = true;
  EXPECT_GT(std::count(used.begin(), used.end(), true), 200);
  // No temporary file is left beside it.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    EXPECT_FALSE(entry.path().string().starts_with(path + ".")) << entry.path();
  }
  std::filesystem::remove(path);
}

TEST(CommandLineTest, RefusesBadCommandLinesBeforeRunning) {
  const std::string missing_folder = temporary_path("no-such-folder") + "/frame.png";
  const std::string folder = std::filesystem::temp_directory_path().string();
  const std::vector<std::vector<std::string>> command_lines = {
      {"--colour=3"},
      {"--display=vga"},
      {"--scale=0"},
      {"--scale=9"},
      {"--scale=two"},
      {"--terminal-graphics=png"},
      {"--terminal-graphics="},
      {"extra-argument"},
      {"--screenshot=" + missing_folder},
      {"--screenshot=" + folder},
      {"--report=" + missing_folder},
  };
  for (const auto& arguments : command_lines) {
    const ProgramResult result = run_quorlane(arguments);
    EXPECT_EQ(result.exit_status, 2) << arguments[0];
    EXPECT_EQ(result.standard_output, "") << arguments[0];
    ASSERT_FALSE(result.standard_error.empty()) << arguments[0];
    EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'), 1)
        << result.standard_error;
    EXPECT_TRUE(result.standard_error.starts_with("quorlane: ")) << result.standard_error;
    EXPECT_NE(result.standard_error.find("--help"), std::string::npos) << result.standard_error;
  }
  EXPECT_FALSE(std::filesystem::exists(missing_folder));
}

TEST(CommandLineTest, HelpAndVersion) {
  const ProgramResult help = run_quorlane({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const char* option :
       {"--display", "--scale", "--terminal-graphics", "--screenshot", "--report", "--version"}) {
    EXPECT_NE(help.standard_output.find(option), std::string::npos) << option;
  }
  const ProgramResult version = run_quorlane({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.standard_output, std::string("quorlane ") + QUORLANE_VERSION + "\n");
}

TEST(CommandLineTest, No87ValueComesFirstOnStandardOutput) {
  const ProgramResult result = run_quorlane({"--display=none"}, {"NO87=  Coprocessor off"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(result.standard_output.starts_with("Coprocessor off\r\n")) << result.standard_output;
  const ProgramResult blank = run_quorlane({"--display=none"}, {"NO87=   "});
  EXPECT_FALSE(blank.standard_output.starts_with("\r\n"));
}

}  // namespace
}  // namespace quorlane
