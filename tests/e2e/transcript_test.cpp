// A headless run with standard output redirected: the whole transcript, line by line.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "benchmark/presentation.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

TEST(TranscriptTest, BannerEveryProgressLineAndTheResult) {
  const testing::ProgramResult result = testing::run_quorlane({"--display=none"});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  std::string expected = std::string(title_line) + "\r\n" + std::string(credit_line) + "\r\n" +
                         std::string(notice_line) + "\r\n";
  for (int pass = 0; pass < 48; ++pass) {
    for (int remaining = 2499; remaining >= 1000; --remaining) {
      expected += "Progress:  " + std::to_string(remaining) + " \r\n";
    }
  }
  const std::string& out = result.standard_output;
  ASSERT_GE(out.size(), expected.size());
  EXPECT_TRUE(out.compare(0, expected.size(), expected) == 0)
      << "transcript differs before the result";
  const std::string result_line = out.substr(expected.size());
  // The elapsed seconds: a sign position, digits with at most one point, one blank, line end.
  EXPECT_TRUE(std::regex_match(result_line, std::regex("Result: [ -][0-9]*\\.?[0-9]+ \r\n")))
      << result_line;
}

}  // namespace
}  // namespace quorlane
