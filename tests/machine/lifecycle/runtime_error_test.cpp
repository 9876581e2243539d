// The message table, the report line and the end of the process after an error.
#include "machine/errors/runtime_error.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <string>

#include "machine/lifecycle/program.h"
#include "machine/numeric/conversions.h"
#include "machine/screen/screen.h"
#include "support/forced_faults.h"
#include "support/process_helpers.h"
#include "support/report_form.h"
#include "support/screen_fixture.h"

namespace quorlane {
namespace {

TEST(MessageTableTest, LookupRulesByNumberClass) {
  struct Case {
    std::uint16_t number;
    std::string_view text;
  };
  const Case cases[] = {
      // Below 1000h an error number, found as 1000h + n.
      {6, "Overflow"},
      {11, "Division by zero"},
      // Numbers without a text of their own.
      {1, "Unprintable error"},
      {300, "Unprintable error"},
      {0x0FFF, "Unprintable error"},
      // From 1000h to 7FFFh a number has no text, not even the error's own.
      {0x1006, "Unprintable error"},
      {0x2005, "Unprintable error"},
      {0x7FFF, "Unprintable error"},
      // From 8000h up a number is taken as it is.
      {0x8006, "Press any key to return to system"},
      {0x8000, "Unprintable error"},
      {0x9A04, "Unprintable error"},
      {0xFFFF, "Unprintable error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_text(c.number), c.text) << std::hex << c.number;
  }
}

TEST(ReportLineTest, HasTheFixedFormWithUpperCaseHexLocation) {
  EXPECT_EQ(format_report_line(5, CallSite(0x1A2B, 0x00FF, 0)).view(),
            "\r\nIllegal function call in module MORVEL3  at address 1A2B:00FF\r\n");
  EXPECT_EQ(format_report_line(6, CallSite(0x0000, 0xBEEF, 0)).view(),
            "\r\nOverflow in module MORVEL3  at address 0000:BEEF\r\n");
  EXPECT_EQ(format_report_line(11, CallSite(0xFFFF, 0x0001, 0)).view(),
            "\r\nDivision by zero in module MORVEL3  at address FFFF:0001\r\n");
  EXPECT_EQ(format_report_line(300, CallSite(0x1000, 0x2000, 0)).view(),
            "\r\nUnprintable error in module MORVEL3  at address 1000:2000\r\n");
}

CallSite site_on_this_line(CallSite site = {}) {
  return site;
}

TEST(CallSiteTest, EachCallHasItsOwnStableValue) {
  const CallSite a = site_on_this_line();
  const CallSite b = site_on_this_line();
  const CallSite c = site_on_this_line();
  const CallSite d = site_on_this_line();
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(c, d);
  EXPECT_EQ(a.segment, b.segment);  // one file, one segment
  // Formed at compile time from the file's own name, line and column.
  constexpr std::source_location here = std::source_location::current();
  constexpr CallSite fixed(here);
  static_assert(fixed.segment >= 0x1000);
  static_assert(fixed.offset / 64 == here.line());
  EXPECT_EQ(fixed, CallSite(here));
}

// Death tests: the child sends its standard output to a file that the parent then reads.
class ErrorReportDeathTest : public testing::ScreenFixture {
 protected:
  void expect_report(void (*failing_step)(), const std::string& expected_head) {
    const std::string path = testing::temporary_path("report");
    EXPECT_EXIT(
        {
          testing::redirect_standard_output(path);
          failing_step();
        },
        ::testing::ExitedWithCode(255), "");
    const std::string report = testing::read_file(path);
    EXPECT_TRUE(testing::is_report_of(report, expected_head)) << report;
    std::remove(path.c_str());
  }
};

TEST_F(ErrorReportDeathTest, IllegalFunctionCall) {
  expect_report([] { set_colour(256); }, "Illegal function call");
  expect_report([] { set_viewport(3, 3, 3, 9); }, "Illegal function call");
}

TEST_F(ErrorReportDeathTest, OperationsRefuseOperandsTheyCannotTake) {
  for (const testing::OperationFault& c : testing::operation_faults) {
    SCOPED_TRACE(c.name);
    expect_report(c.operation, c.message);
  }
}

// With neither traps nor flags, the checked arithmetic finds each fault itself, and reports it
// at the site noted last, where a trap would have.
TEST_F(ErrorReportDeathTest, FaultsFoundByExplicitChecksWithoutTrapsOrFlags) {
  for (const testing::ForcedFault& c : testing::forced_faults) {
    SCOPED_TRACE(c.name);
    static void (*checked)() = nullptr;
    checked = c.checked;
    const std::string path = testing::temporary_path("checked");
    EXPECT_EXIT(
        {
          testing::redirect_standard_output(path);
          arithmetic_faults_by_flags = false;
          note_call_site(CallSite(0x1234, 0x5678, 0));
          checked();
        },
        ::testing::ExitedWithCode(255), "");
    const std::string report = testing::read_file(path);
    EXPECT_TRUE(testing::is_report_of(report, c.message)) << report;
    EXPECT_NE(report.find("at address 1234:5678"), std::string::npos) << report;
    std::remove(path.c_str());
  }
}

// Where faults do not trap, the flags raised since the last noted call site are reported when
// the next operation notes its own, at the site of the one before.
TEST_F(ErrorReportDeathTest, FaultsFoundByTheFlagsWhereNothingTraps) {
  if (!exception_flags_available) GTEST_SKIP() << "this host has no exception flags";
  for (const testing::ForcedFault& c : testing::forced_faults) {
    SCOPED_TRACE(c.name);
    static void (*fault)() = nullptr;
    fault = c.fault;
    expect_report(
        [] {
          std::feclearexcept(FE_ALL_EXCEPT);
          arithmetic_faults_by_flags = true;
          note_call_site(CallSite(0x1234, 0x5678, 0));
          fault();
          note_call_site(CallSite(0x4321, 0x8765, 0));
        },
        c.message);
  }
  // The report names the operation during which the flag went up.
  const std::string path = testing::temporary_path("flag-site");
  EXPECT_EXIT(
      {
        testing::redirect_standard_output(path);
        std::feclearexcept(FE_ALL_EXCEPT);
        arithmetic_faults_by_flags = true;
        note_call_site(CallSite(0x1234, 0x5678, 0));
        volatile double big = 1e308;
        volatile double product = big * 10.0;
        (void)product;
        end_program();
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_NE(testing::read_file(path).find("at address 1234:5678"), std::string::npos)
      << testing::read_file(path);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace quorlane
