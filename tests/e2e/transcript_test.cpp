// A headless run with standard output redirected: the whole transcript, line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "benchmark/presentation.h"
#include "machine/exit_status.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

TEST(TranscriptTest, BannerEveryProgressLineAndTheResult) {
  const testing::ProgramResult result = testing::run_quorlane({"--display=none"});
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  EXPECT_EQ(testing::without_warnings(result.standard_error), "");
  // Everything up to the result is fixed text, so it is built here in full and compared as one
  // prefix; only the elapsed time varies.
  std::string expected = std::string(title_line) + "\r\n" + std::string(credit_line) + "\r\n" +
                         std::string(notice_line) + "\r\n";
  // 48 passes of 1500 lines (2499 down to 1000) make 72,000 progress lines of 18 bytes each, line
  // ends included.
  for (int pass = 0; pass < 48; ++pass) {
    for (int remaining = 2499; remaining >= 1000; --remaining) {
      expected += "Progress:  " + std::to_string(remaining) + " \r\n";
    }
  }
  const std::string& out = result.standard_output;
  // Must stop the test on short output: substr below throws when its start lies past the end.
  ASSERT_GE(out.size(), expected.size());
  EXPECT_TRUE(out.compare(0, expected.size(), expected) == 0)
      << "transcript differs before the result";
  const std::string result_line = out.substr(expected.size());
  // The elapsed seconds: a sign position, digits with at most one point, one blank, line end.
  ASSERT_TRUE(result_line.starts_with("Result: ") && result_line.ends_with(" \r\n")) << result_line;
  // 11 is the 8 characters of "Result: " plus the 3 of the blank, \r and \n: "Result:  1.5 \r\n"
  // has 15, which leaves the 4 of " 1.5".
  const std::string number = result_line.substr(8, result_line.size() - 11);
  ASSERT_GE(number.size(), 2u) << result_line;
  EXPECT_TRUE(number[0] == ' ' || number[0] == '-') << result_line;
  const std::string digits = number.substr(1);
  EXPECT_LE(std::count(digits.begin(), digits.end(), '.'), 1) << result_line;
  EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) {
    return c == '.' || (c >= '0' && c <= '9');
  })) << result_line;
}

}  // namespace
}  // namespace quorlane
