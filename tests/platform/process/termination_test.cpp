// The one end: every registered step once, newest first, then one exit with the status.
#include "platform/process/termination.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/death_tests.h"

namespace quorlane {
namespace {

void say(const char* text) noexcept {
  const ssize_t written = ::write(STDERR_FILENO, text, std::char_traits<char>::length(text));
  (void)written;
}

void first_step() noexcept {
  say("first;");
}
void second_step() noexcept {
  say("second;");
}
void ending_step() noexcept {
  say("ending;");
  end_process(ExitStatus::failure);
}

[[noreturn]] void end_with_steps() {
  register_give_back(first_step);
  register_give_back(second_step);
  register_give_back(first_step);  // once only
  end_process(ExitStatus::own_fault);
}

[[noreturn]] void end_from_a_step() {
  register_give_back(first_step);
  register_give_back(ending_step);
  end_process(ExitStatus::refused);
}

TEST(TerminationDeathTest, RunsEachStepOnceNewestFirstThenExits) {
  testing::choose_death_test_style();
  EXPECT_EXIT(end_with_steps(), ::testing::ExitedWithCode(ExitStatus::own_fault.code()),
              "^second;first;$");
}

TEST(TerminationDeathTest, AnEndFromInsideAStepKeepsTheFirstStatus) {
  testing::choose_death_test_style();
  // The step's own end exits at once: the steps after it do not run a second time.
  EXPECT_EXIT(end_from_a_step(), ::testing::ExitedWithCode(ExitStatus::refused.code()),
              "^ending;$");
}

}  // namespace
}  // namespace quorlane
