// The comparison's written forms from rows made here: the text table's columns counted on the
// screen, numbers written whole however long, and report text in a Markdown cell shown as
// itself. The forms from real reports are tested on the built program (tests/e2e).
#include "app/compare/export/exporters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/spans_report.h"

namespace quorlane {
namespace {

NamedReport named(std::string name, double seconds, std::string processor_model) {
  RunReport report = testing::spans_report({seconds});
  report.host.processor_model = std::move(processor_model);
  return {.name = std::move(name),
          .path = "",
          .file = std::nullopt,
          .report = std::move(report),
          .conditions = {}};
}

// Each name takes 4 columns: 4 narrow characters, 2 wide ones, and 4 letters of which the last
// carries a combining acute accent (5 characters); so each is padded by 2 to the heading's 6.
TEST(CompareTableTest, CountsTheTextTablesColumnsOnTheScreen) {
  const std::vector<NamedReport> reports = {named("fast", 1, "P"), named("日本", 2, "Q"),
                                            named("cafe\u0301", 4, "R")};
  const std::vector<ComparedRun> runs = compared_runs(reports);
  const std::string text = text_comparison({.runs = runs, .work = reports[0].report});
  EXPECT_EQ(
      text.substr(0, text.find("\n\n") + 1),
      "report  passes  median    95 % interval   relative speed                          verdict"
      "                       processor\n"
      "fast         1  1.0000 s  too few passes  1.000 (baseline)                        baseline"
      "                      P\n"
      "日本         1  2.0000 s  too few passes  2.000 (too few passes for an interval)  "
      "inconclusive: too few passes  Q\n"
      "cafe\u0301         1  4.0000 s  too few passes  4.000 (too few passes for an interval)  "
      "inconclusive: too few passes  R\n");
}

// The reader refuses spans that would give such numbers; the table still writes each digit.
TEST(CompareTableTest, WritesANumberWholeHoweverLong) {
  std::vector<ComparedRun> runs(2);
  runs[0].baseline = true;
  runs[1].ratio = 1e100;
  runs[1].ratio_interval = RatioInterval{.low = 0.125, .high = 1e100};
  const RunReport work;
  const std::string text = text_comparison({.runs = runs, .work = work});
  EXPECT_NE(text.find("  10000000000000000159028911097599180468360808563945281389781327557747838"
                      "772170381060813469985856815104.000 (0.125 … 100000000000000001590289110975"
                      "99180468360808563945281389781327557747838772170381060813469985856815104."
                      "000)  inconclusive\n"),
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
    const std::vector<ComparedRun> runs = compared_runs(reports);
    const std::string table = markdown_comparison({.runs = runs, .work = reports[0].report});
    const std::size_t row = table.find("\n| a |") + 1;
    EXPECT_EQ(table.substr(row, table.find('\n', row) + 1 - row),
              std::string("| a | 1 | 1.0000 s | too few passes | 1.000 (baseline) | baseline | ") +
                  c.cell + " |\n")
        << c.text;
  }
}

}  // namespace
}  // namespace quorlane
