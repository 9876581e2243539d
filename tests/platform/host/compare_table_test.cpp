// The comparison's written forms from rows made here: the text table's columns counted on the
// screen, numbers written whole however long, and report text in a Markdown cell shown as
// itself. The forms from real reports are tested on the built program (tests/e2e).
#include "platform/host/compare_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlane {
namespace {

NamedReport named(std::string name, double seconds, std::string processor_model) {
  ReadReport report;
  report.format = 2;
  report.pass_seconds = {seconds};
  report.processor_model = std::move(processor_model);
  return {.name = std::move(name), .path = "", .report = std::move(report)};
}

// Each name takes 4 columns: 4 narrow characters, 2 wide ones, and 4 letters of which the last
// carries a combining acute accent (5 characters); so each is padded by 2 to the heading's 6.
TEST(CompareTableTest, CountsTheTextTablesColumnsOnTheScreen) {
  const std::vector<NamedReport> reports = {named("fast", 1, "P"), named("日本", 2, "Q"),
                                            named("cafe\u0301", 4, "R")};
  EXPECT_EQ(comparison_text(compared_runs(reports), reports[0].report, ComparisonForm::text),
            "report  passes  median ± MAD         minimum   relative speed            processor\n"
            "fast         1  1.0000 s ± 0.0000 s  1.0000 s  1.00 (fastest)            P\n"
            "日本         1  2.0000 s ± 0.0000 s  2.0000 s  2.00 ± 0.00 times slower  Q\n"
            "cafe\u0301         1  4.0000 s ± 0.0000 s  4.0000 s  4.00 ± 0.00 times slower  R\n");
}

// The reader refuses spans that would give such numbers; the table still writes each digit.
TEST(CompareTableTest, WritesANumberWholeHoweverLong) {
  std::vector<ComparedRun> runs(2);
  runs[0].fastest = true;
  runs[1].speed = {.ratio = 1e100, .uncertainty = 0.125};
  const std::string text = comparison_text(runs, ReadReport{}, ComparisonForm::text);
  EXPECT_NE(text.find("  10000000000000000159028911097599180468360808563945281389781327557747838"
                      "772170381060813469985856815104.00 ± 0.12 times slower\n"),
            std::string::npos)
      << text;
}

TEST(CompareTableTest, ShowsReportTextInAMarkdownCellAsItself) {
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"[click](http://evil.example) <img src=x onerror=alert(1)>",
       R"(\[click\]\(http\:\/\/evil\.example\) \<img src\=x onerror\=alert\(1\)\>)"},
      {"a | b", R"(a \| b)"},
      {"*bold* _it_ `code` ~~gone~~ &amp; \\",
       R"(\*bold\* \_it\_ \`code\` \~\~gone\~\~ \&amp\; \\\\)"},
      {"www.evil.example", R"(www\.evil\.example)"},
      {"mail me@evil.example", R"(mail me`@`evil\.example)"},
      {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz",
       R"(Intel\(R\) Core\(TM\) i7\-8700 CPU \@ 3\.20GHz)"},
  };
  for (const auto& c : cases) {
    const std::vector<NamedReport> reports = {named("a", 1, c.text)};
    const std::string table =
        comparison_text(compared_runs(reports), reports[0].report, ComparisonForm::markdown);
    const std::string row = table.substr(table.rfind('\n', table.size() - 2) + 1);
    EXPECT_EQ(row, std::string("| a | 1 | 1.0000 s ± 0.0000 s | 1.0000 s | 1.00 (fastest) | ") +
                       c.cell + " |\n")
        << c.text;
  }
}

}  // namespace
}  // namespace quorlane
