// Arithmetic faults trapped through SIGFPE: the handler leaves for the prepared point, and the
// error is reported from there with its number.
#include "platform/process/arithmetic.h"

#include <gtest/gtest.h>

#include <fenv.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "machine/errors/runtime_error.h"
#include "machine/exit_status.h"
#include "machine/lifecycle/program.h"
#include "platform/process/threads.h"
#include "support/death_tests.h"
#include "support/forced_faults.h"
#include "support/process_helpers.h"
#include "support/report_form.h"

namespace quorlane {
namespace {

void report_fault(std::uint16_t error_number) {
  raise_runtime_error(error_number, noted_call_site());
}

// Runs `body` as the benchmark runs, with the trap in place and its standard output in `path`.
[[noreturn]] void run_faulting(void (*body)(), const std::string& path) {
  testing::redirect_standard_output(path);
  // As from a test runner: no one at the keyboard to answer an error prompt.
  startup_state = StartupState{.input_redirected = true, .output_redirected = true};
  install_arithmetic_fault_trap();
  establish_arithmetic_settings();
  run_trapping_faults(body, report_fault);
}

// The output of `body` run in a child that must end with an error report.
std::string report_of_fault(void (*body)()) {
  const std::string path = testing::temporary_path("fault-report");
  EXPECT_EXIT(run_faulting(body, path), ::testing::ExitedWithCode(ExitStatus::error_report.code()),
              "");
  const std::string report = testing::read_file(path);
  std::remove(path.c_str());
  return report;
}

TEST(ArithmeticFaultTest, EachFaultIsReportedWithItsErrorNumber) {
  if (!arithmetic_traps_available()) GTEST_SKIP() << "this processor cannot trap arithmetic faults";
  testing::choose_death_test_style();
  std::vector<testing::ForcedFault> cases(std::begin(testing::forced_faults),
                                          std::end(testing::forced_faults));
#if defined(__x86_64__)
  // Integer division traps only on x86-64 (AArch64 gives 0); the divide instruction itself,
  // which C++ cannot express without undefined behaviour.
  cases.push_back(
      {"integer division by zero",
       [] {
         int quotient = 7, remainder = 0, divisor = 0;
         asm volatile("cltd\n\tidivl %2" : "+a"(quotient), "=&d"(remainder) : "r"(divisor));
       },
       "Division by zero"});
#endif
  for (const testing::ForcedFault& c : cases) {
    if (c.fault == nullptr) continue;
    const std::string report = report_of_fault(c.fault);
    EXPECT_TRUE(testing::is_report_of(report, c.message)) << c.name << ": " << report;
  }
}

// The machine's checked arithmetic with the traps in force gives the same error, whichever of
// the two finds the fault first. An integer division looks at its divisor before the processor
// divides, which would trap a quotient too large as a division by zero.
TEST(ArithmeticFaultTest, CheckedArithmeticUnderTheTrapGivesTheSameErrors) {
  if (!arithmetic_traps_available()) GTEST_SKIP() << "this processor cannot trap arithmetic faults";
  testing::choose_death_test_style();
  for (const testing::ForcedFault& c : testing::forced_faults) {
    const std::string report = report_of_fault(c.checked);
    EXPECT_TRUE(testing::is_report_of(report, c.message)) << c.name << ": " << report;
  }
}

TEST(ArithmeticSettingsTest, ThreadsStartedByTheHostRunWithTheTrapsMasked) {
  if (!arithmetic_traps_available()) GTEST_SKIP() << "this processor cannot trap arithmetic faults";
  establish_arithmetic_settings();
  int traps_on_thread = -1;
  std::thread thread = start_host_thread([&] { traps_on_thread = fegetexcept(); });
  thread.join();
  const int traps_here = fegetexcept();
  mask_arithmetic_traps();
  EXPECT_EQ(traps_on_thread, 0);
  EXPECT_NE(traps_here, 0);
}

}  // namespace
}  // namespace quorlane
