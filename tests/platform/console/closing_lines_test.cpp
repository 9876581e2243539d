// The closing lines come at the end, in their order, after what was registered later (the
// display's step).
#include "platform/console/closing_lines.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/process/termination.h"
#include "support/death_tests.h"

namespace quorlane {
namespace {

void display_given_back() noexcept {
  const char text[] = "[screen given back]";
  const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
  (void)written;
}

[[noreturn]] void end_with_lines() {
  take_over_closing_lines();
  register_give_back(display_given_back);
  // Added in another order than they are written: an output file's failure comes after the
  // series' lines, and the result only on a terminal (standard output is none here).
  add_output_failure_line("failure line\n");
  add_closing_line("first line\n");
  add_result_line("Result: 1\n");
  add_closing_line("second line\n");
  // A line that does not fit is dropped whole, and what came before still comes.
  if (add_closing_line(std::string(5000, 'x'))) std::_Exit(3);
  end_process(ExitStatus::complete);
}

TEST(ClosingLinesTest, WrittenInTheirOrderOnceTheScreenIsGivenBack) {
  testing::choose_death_test_style();
  EXPECT_EXIT(end_with_lines(), ::testing::ExitedWithCode(ExitStatus::complete.code()),
              "^\\[screen given back\\]first line\nsecond line\nfailure line\n$");
}

}  // namespace
}  // namespace quorlane
