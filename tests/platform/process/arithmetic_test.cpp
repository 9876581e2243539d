// Arithmetic faults trapped through SIGFPE: the handler leaves for the prepared point, and the
// error is reported from there with its number.
#include "platform/process/arithmetic.h"

#include <gtest/gtest.h>

#include <fenv.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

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
  for (const testing::ForcedFault& c : testing::forced_faults) {
    if (c.fault == nullptr) continue;
    const std::string report = report_of_fault(c.fault);
    EXPECT_TRUE(testing::is_report_of(report, c.message)) << c.name << ": " << report;
  }
}

#if defined(__x86_64__)
// A divisor of -1 in thread-local storage, for a divide instruction that reads it through FS.
thread_local int thread_local_divisor = -1;

// The divide instruction itself, which C++ cannot express without undefined behaviour (AArch64
// gives a result and never traps). x86-64 raises one divide error for a zero divisor and for a
// quotient too large for its type; the divisor, in a register or in memory, tells which.
const testing::ForcedFault divide_instruction_faults[] = {
    {"idivl of a register of 0",
     [] {
       int quotient = 7, remainder = 0, divisor = 0;
       asm volatile("cltd\n\tidivl %2" : "+a"(quotient), "=&d"(remainder) : "r"(divisor));
     },
     "Division by zero"},
    {"idivl of the most negative value by a register of -1",
     [] {
       int quotient = INT_MIN, remainder = 0, divisor = -1;
       asm volatile("cltd\n\tidivl %2" : "+a"(quotient), "=&d"(remainder) : "r"(divisor));
     },
     "Overflow"},
    {"idivl of the most negative value by memory of -1",
     [] {
       int quotient = INT_MIN, remainder = 0;
       volatile int divisor = -1;
       asm volatile("cltd\n\tidivl %2" : "+a"(quotient), "=&d"(remainder) : "m"(divisor));
     },
     "Overflow"},
    {"idivq of the most negative value by a register of -1",
     [] {
       std::int64_t quotient = INT64_MIN, remainder = 0, divisor = -1;
       asm volatile("cqto\n\tidivq %2" : "+a"(quotient), "=&d"(remainder) : "r"(divisor));
     },
     "Overflow"},
    {"idivq of the most negative value by memory of -1",
     [] {
       std::int64_t quotient = INT64_MIN, remainder = 0;
       volatile std::int64_t divisor = -1;
       asm volatile("cqto\n\tidivq %2" : "+a"(quotient), "=&d"(remainder) : "m"(divisor));
     },
     "Overflow"},
    {"idivq by memory of 0",
     [] {
       std::int64_t quotient = 7, remainder = 0;
       volatile std::int64_t divisor = 0;
       asm volatile("cqto\n\tidivq %2" : "+a"(quotient), "=&d"(remainder) : "m"(divisor));
     },
     "Division by zero"},
    // AX = 0100h by AH = 1 gives 256, which AL cannot hold; AX = 0 by AH = 0 divides by zero.
    {"divb of 256 by AH",
     [] {
       std::uint16_t dividend = 0x0100;
       asm volatile("divb %%ah" : "+a"(dividend));
     },
     "Overflow"},
    {"divb of 0 by AH",
     [] {
       std::uint16_t dividend = 0;
       asm volatile("divb %%ah" : "+a"(dividend));
     },
     "Division by zero"},
    {"idivl of the most negative value by a thread-local -1 through FS",
     [] {
       // The thread pointer at FS:0 gives the variable's place relative to FS's base.
       std::uint64_t thread_pointer = 0;
       asm("movq %%fs:0, %0" : "=r"(thread_pointer));
       const std::uint64_t offset =
           reinterpret_cast<std::uintptr_t>(&thread_local_divisor) - thread_pointer;
       int quotient = INT_MIN, remainder = 0;
       asm volatile("cltd\n\tidivl %%fs:(%2)"
                    : "+a"(quotient), "=&d"(remainder)
                    : "r"(offset), "m"(thread_local_divisor));
     },
     "Overflow"},
};

TEST(ArithmeticFaultTest, ADivideErrorIsAnOverflowUnlessTheDivisorIsZero) {
  if (!arithmetic_traps_available()) GTEST_SKIP() << "this processor cannot trap arithmetic faults";
  testing::choose_death_test_style();
  for (const testing::ForcedFault& c : divide_instruction_faults) {
    const std::string report = report_of_fault(c.fault);
    EXPECT_TRUE(testing::is_report_of(report, c.message)) << c.name << ": " << report;
  }
}
#endif

// The machine's checked arithmetic with the traps in force gives the same error, whichever of
// the two finds the fault first: an integer division looks at its divisor before the processor
// divides.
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
