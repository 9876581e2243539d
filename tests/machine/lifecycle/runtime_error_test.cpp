// The message table, the report line and the end of the process after an error.
#include "machine/errors/runtime_error.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine/exit_status.h"
#include "machine/lifecycle/program.h"
#include "machine/numeric/conversions.h"
#include "machine/screen/screen.h"
#include "support/forced_faults.h"
#include "support/process_helpers.h"
#include "support/report_form.h"
#include "support/screen_fixture.h"
#include "support/test_call_site.h"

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
  EXPECT_EQ(format_report_line(5, CallSite{0x1A2B, 0x00FF}).view(),
            "\r\nIllegal function call in module MORVEL3  at address 1A2B:00FF\r\n");
  EXPECT_EQ(format_report_line(6, CallSite{0x0000, 0xBEEF}).view(),
            "\r\nOverflow in module MORVEL3  at address 0000:BEEF\r\n");
  EXPECT_EQ(format_report_line(11, CallSite{0xFFFF, 0x0001}).view(),
            "\r\nDivision by zero in module MORVEL3  at address FFFF:0001\r\n");
  EXPECT_EQ(format_report_line(300, CallSite{0x1000, 0x2000}).view(),
            "\r\nUnprintable error in module MORVEL3  at address 1000:2000\r\n");
}

// The hash is 32-bit FNV-1a, checked against the published test vectors; the segment folds it
// to 12 bits above 1000h, the offset to 16 bits.
TEST(CallSiteTableTest, SegmentAndOffsetAreHashesOfTheNames) {
  static_assert(call_site_detail::fnv1a("") == 0x811C9DC5u);
  static_assert(call_site_detail::fnv1a("a") == 0xE40C292Cu);
  static_assert(call_site_detail::fnv1a("foobar") == 0xBF9CF968u);
  // 0xE40C292C: 92Ch ^ 0C2h ^ 0E4h = 90Ah; E40Ch ^ 292Ch = CD20h.
  constexpr CallSiteTable table("a", {"a", "foobar"});
  static_assert(table.segment() == 0x190A);
  static_assert(table["a"] == CallSite{0x190A, 0xCD20});
  static_assert(table["foobar"] == CallSite{0x190A, 0xBF9C ^ 0xF968});
  static_assert(table.size() == 2 && table.name(1) == "foobar" && table.site(1) == table["foobar"]);
  // A site's address is its name's alone: the others beside it do not move it.
  constexpr CallSiteTable grown("a", {"b", "foobar", "c"});
  static_assert(grown["foobar"] == table["foobar"]);
  EXPECT_EQ(format_report_line(6, table["a"]).view(),
            "\r\nOverflow in module MORVEL3  at address 190A:CD20\r\n");
}

std::string address_of(CallSite site) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", site.segment, site.offset);
  return text;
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
        ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
    const std::string report = testing::read_file(path);
    EXPECT_TRUE(testing::is_report_of(report, expected_head)) << report;
    std::remove(path.c_str());
  }
};

TEST_F(ErrorReportDeathTest, IllegalFunctionCall) {
  expect_report([] { set_colour(256, testing::test_call_site); }, "Illegal function call");
  expect_report([] { set_viewport(3, 3, 3, 9, testing::test_call_site); }, "Illegal function call");
}

// Each at the address of its own call site.
TEST_F(ErrorReportDeathTest, OperationsRefuseOperandsTheyCannotTake) {
  for (const testing::OperationFault& c : testing::operation_faults) {
    SCOPED_TRACE(c.name);
    static const testing::OperationFault* operation = nullptr;
    operation = &c;
    const std::string path = testing::temporary_path("operation");
    EXPECT_EXIT(
        {
          testing::redirect_standard_output(path);
          operation->operation(operation->site);
        },
        ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
    const std::string report = testing::read_file(path);
    EXPECT_TRUE(testing::is_report_of(report, c.message)) << report;
    EXPECT_TRUE(report.ends_with(" at address " + address_of(c.site) + "\r\n")) << report;
    std::remove(path.c_str());
  }
}

void say(const char* text) noexcept {
  const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)written;
}

void say_final_screen(void*) noexcept {
  say("final screen;");
}

// The program sees the screen as it stands when an error report begins, before a display steps
// aside for the report; an end without an error shows it no final screen.
TEST_F(ErrorReportDeathTest, TheProgramSeesTheScreenBeforeTheReportBegins) {
  const std::string path = testing::temporary_path("final-screen");
  EXPECT_EXIT(
      {
        testing::redirect_standard_output(path);
        entered_program = {.at_final_screen = say_final_screen};
        fake_platform::set_error_report_hook([] { say("report begins;"); });
        set_colour(256, testing::test_call_site);
      },
      ::testing::ExitedWithCode(ExitStatus::error_report.code()), "^final screen;report begins;$");
  EXPECT_EXIT(
      {
        testing::redirect_standard_output(path);
        entered_program = {.at_final_screen = say_final_screen};
        end_program();
      },
      ::testing::ExitedWithCode(ExitStatus::complete.code()), "^$");
  std::remove(path.c_str());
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
          note_call_site(CallSite{0x1234, 0x5678});
          checked();
        },
        ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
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
    if (c.fault == nullptr) continue;
    SCOPED_TRACE(c.name);
    static void (*fault)() = nullptr;
    fault = c.fault;
    expect_report(
        [] {
          std::feclearexcept(FE_ALL_EXCEPT);
          arithmetic_faults_by_flags = true;
          note_call_site(CallSite{0x1234, 0x5678});
          fault();
          note_call_site(CallSite{0x4321, 0x8765});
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
        note_call_site(CallSite{0x1234, 0x5678});
        volatile double big = 1e308;
        volatile double product = big * 10.0;
        (void)product;
        end_program();
      },
      ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
  EXPECT_NE(testing::read_file(path).find("at address 1234:5678"), std::string::npos)
      << testing::read_file(path);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace quorlane
