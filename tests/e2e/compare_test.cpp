// quorlane compare on the built program: the table in each form from small fixture reports,
// the reports it refuses, and a real run's report beside a fixture of the same work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

using testing::ProgramResult;
using testing::run_quorlane;

// The fixtures' passes: fast 1.19 ... 1.22 (median 1.20, MAD 0.01), slow 1.47 ... 1.53 (1.50,
// 0.03), one_pass 2.40, format_1 a format 1 report of 0.96. Each did the same work.
std::string fixture(const std::string& name) {
  return std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/" + name + ".json";
}

ProgramResult compare(const std::vector<std::string>& names,
                      const std::vector<std::string>& options = {}) {
  std::vector<std::string> arguments = {"compare"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (const std::string& name : names)
    arguments.push_back(fixture(name));
  return run_quorlane(arguments);
}

// 1.50 / 1.20 = 1.25 ± 1.25 * sqrt((0.03 / 1.5)^2 + (0.01 / 1.2)^2) = 0.0271.
TEST(CompareTest, ShowsTheReportsFastestFirstAsText) {
  const ProgramResult result = compare({"slow", "fast"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(result.standard_output,
            "report  passes  median ± MAD         minimum   relative speed            processor\n"
            "fast         5  1.2000 s ± 0.0100 s  1.1900 s  1.00 (fastest)            Fast Machine "
            "9000\n"
            "slow         3  1.5000 s ± 0.0300 s  1.4700 s  1.25 ± 0.03 times slower  Slow Machine "
            "100\n");
}

// A format 1 report and a report of one pass compare too, with a MAD of 0: 1.20 / 0.96 =
// 1.25 ± 1.25 * 0.01 / 1.2 = 0.0104; 2.40 / 0.96 = 2.5 ± 0.
TEST(CompareTest, ReadsBothFormatsAndOnePassAsMarkdown) {
  const ProgramResult result =
      compare({"fast", "one_pass", "format_1", "slow"}, {"--format=markdown"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output,
            "| Report | Passes | Median ± MAD | Minimum | Relative speed | Processor |\n"
            "|:---|---:|---:|---:|:---|:---|\n"
            "| format\\_1 | 1 | 0.9600 s ± 0.0000 s | 0.9600 s | 1.00 (fastest) | AMD EPYC |\n"
            "| fast | 5 | 1.2000 s ± 0.0100 s | 1.1900 s | 1.25 ± 0.01 times slower | Fast "
            "Machine 9000 |\n"
            "| slow | 3 | 1.5000 s ± 0.0300 s | 1.4700 s | 1.56 ± 0.03 times slower | Slow "
            "Machine 100 |\n"
            "| one\\_pass | 1 | 2.4000 s ± 0.0000 s | 2.4000 s | 2.50 ± 0.00 times slower | Old "
            "Machine 1 |\n");
}

TEST(CompareTest, WritesJsonWithTheSharedWork) {
  const ProgramResult result = compare({"slow", "fast", "one_pass"}, {"--format", "json"});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  const nlohmann::json comparison = nlohmann::json::parse(result.standard_output);
  EXPECT_EQ(comparison.at("work").at("totals").at("random_draws"), 478'638'398);
  EXPECT_EQ(comparison.at("work").at("drawing_digest"),
            "sha256:4f89887e91b286af0b2a655ada0b10f368e39fad8713fbc288357c6e97eccc23");
  const nlohmann::json& reports = comparison.at("reports");
  ASSERT_EQ(reports.size(), 3u);
  const struct {
    const char* name;
    int passes;
    double median, deviation, minimum, ratio, uncertainty;
  } expected[] = {{"fast", 5, 1.20, 0.01, 1.19, 1, 0},
                  {"slow", 3, 1.50, 0.03, 1.47, 1.25, 0.027083333},
                  {"one_pass", 1, 2.40, 0, 2.40, 2, 0.016666667}};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const nlohmann::json& report = reports[i];
    EXPECT_EQ(report.at("name"), expected[i].name);
    EXPECT_EQ(report.at("path"), fixture(expected[i].name));
    EXPECT_EQ(report.at("fastest"), i == 0);
    EXPECT_EQ(report.at("passes"), expected[i].passes);
    EXPECT_NEAR(report.at("median_seconds").get<double>(), expected[i].median, 1e-9);
    EXPECT_NEAR(report.at("median_absolute_deviation_seconds").get<double>(), expected[i].deviation,
                1e-9);
    EXPECT_NEAR(report.at("minimum_seconds").get<double>(), expected[i].minimum, 1e-9);
    EXPECT_NEAR(report.at("relative_speed").get<double>(), expected[i].ratio, 1e-9);
    EXPECT_NEAR(report.at("relative_speed_uncertainty").get<double>(), expected[i].uncertainty,
                1e-9);
  }
}

// A report that did other work, or that cannot be read as one, is refused on one line with
// exit status 2, and nothing is written to standard output.
TEST(CompareTest, RefusesReportsOfOtherWorkOrUnknownForm) {
  const std::string folder = testing::temporary_path("compare");
  std::filesystem::create_directories(folder);
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder + "/" + name) << text;
    return folder + "/" + name;
  };
  const std::string not_json = write("not_json.json", "{\"format\": 2,");
  const std::string other_program = write("other.json", R"({"format": 1, "program": {}})");
  const std::string no_passes = write(
      "no_passes.json",
      R"({"format": 2, "program": {"name": "quorlane"}, "passes": [{"monotonic_seconds": 0}]})");
  const std::string fast = fixture("fast");
  const std::string missing = folder + "/missing.json";
  const struct {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {{fast, fixture("other_digest")},
       "'" + fixture("other_digest") + "' did other work than '" + fast +
           "': its drawing.digest is 'sha256:" + std::string(64, '0') +
           "', not 'sha256:4f89887e91b286af0b2a655ada0b10f368e39fad8713fbc288357c6e97eccc23'"},
      {{fast, fixture("slow"), fixture("other_totals")},
       "'" + fixture("other_totals") + "' did other work than '" + fast +
           "': its totals.points_inside is 26863833, not 26863832"},
      {{fast, fixture("format_3")},
       "'" + fixture("format_3") +
           "' is a report of format 3, which this quorlane does not read (it reads formats 1 "
           "and 2)"},
      {{fast, not_json}, "'" + not_json + "' is not JSON (at byte 14)"},
      {{other_program, fast}, "'" + other_program + "' is not a quorlane report"},
      {{fast, no_passes},
       "'" + no_passes +
           "' is not a whole report of format 2: passes[0].monotonic_seconds is not a number of "
           "seconds from 0.001 to 86400"},
      {{fast, missing}, "'" + missing + "' cannot be read: No such file or directory"},
      {{fast, folder}, "'" + folder + "' cannot be read: Is a directory"},
      {{fast}, "give two reports or more to compare, not 1 (see 'quorlane compare --help')"},
      {{"--format=csv", fast, fast},
       "--format: 'csv' is not a format; use text, markdown or json (see 'quorlane compare "
       "--help')"},
      {{fast, "--display=none", fast},
       "'--display=none' is not an option; the options are --format and --help (see 'quorlane "
       "compare --help')"},
      {{"--format=text", "--format=json", fast, fast},
       "--format is given 2 times ('text', then 'json'); give it once (see 'quorlane compare "
       "--help')"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"compare"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = run_quorlane(arguments);
    EXPECT_EQ(result.exit_status, 2) << c.says;
    EXPECT_EQ(result.standard_output, "") << c.says;
    EXPECT_EQ(result.standard_error, "quorlane compare: " + c.says + "\n");
  }
  std::filesystem::remove_all(folder);
}

// Two reports of one stem are named by their paths, and text from a report is shown with its
// control characters escaped, as every message shows text from outside.
TEST(CompareTest, NamesReportsOfOneStemByTheirPathsAndEscapesTheirText) {
  const std::string folder = testing::temporary_path("stems");
  std::filesystem::create_directories(folder);
  nlohmann::ordered_json copy = nlohmann::ordered_json::parse(testing::read_file(fixture("slow")));
  copy["host"]["processor_model"] = "Slow\x1b[31m Machine";
  const std::string copied = folder + "/fast.json";
  std::ofstream(copied) << copy.dump(2);
  const ProgramResult result = run_quorlane({"compare", fixture("fast"), copied});
  std::filesystem::remove_all(folder);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_NE(result.standard_output.find("\n" + fixture("fast") + "  "), std::string::npos)
      << result.standard_output;
  EXPECT_NE(result.standard_output.find("\n" + copied + "  "), std::string::npos);
  EXPECT_NE(result.standard_output.find("  Slow\\x1b[31m Machine\n"), std::string::npos);
  EXPECT_EQ(result.standard_output.find('\x1b'), std::string::npos);
}

// The Markdown table as GitHub renders it (cmark-gfm with GitHub's extensions): text from a
// report, in its file's name and its processor, comes out as that text, with no link, no HTML
// and no cell of its own.
TEST(CompareTest, MarkdownShowsReportTextAsItselfWhenRendered) {
  const std::string folder = testing::temporary_path("markdown");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  nlohmann::ordered_json copy = nlohmann::ordered_json::parse(testing::read_file(fixture("slow")));
  copy["host"]["processor_model"] =
      "[click](http://evil.example) <img src=x onerror=alert(1)> | www.evil.example "
      "me@evil.example &amp; *b* ~~s~~";
  const std::string copied = folder + "/[name](http:evil.example)|_x_.json";
  std::ofstream(copied) << copy.dump(2);
  const ProgramResult result =
      run_quorlane({"compare", "--format=markdown", fixture("fast"), copied});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  const std::string table = folder + "/table.md";
  std::ofstream(table) << result.standard_output;
  const std::string html =
      testing::shell_output("cmark-gfm -e table -e autolink -e strikethrough -e tagfilter " +
                            testing::shell_quote(table));
  std::filesystem::remove_all(folder);

  ASSERT_NE(html.find("<table>"), std::string::npos)
      << "cmark-gfm (scripts/setup.sh --test) rendered no table:\n"
      << html;
  EXPECT_EQ(html.find("<a "), std::string::npos) << html;
  EXPECT_EQ(html.find("<img"), std::string::npos) << html;
  EXPECT_EQ(html.find("<em>"), std::string::npos) << html;
  EXPECT_EQ(html.find("<del>"), std::string::npos) << html;
  std::size_t cells = 0;
  for (std::size_t at = html.find("<td"); at != std::string::npos; at = html.find("<td", at + 1))
    ++cells;
  EXPECT_EQ(cells, 12u) << html;
  EXPECT_NE(html.find("<td align=\"left\">[name](http:evil.example)|_x_</td>"), std::string::npos)
      << html;
  EXPECT_NE(
      html.find(
          "<td align=\"left\">[click](http://evil.example) &lt;img src=x onerror=alert(1)&gt; | "
          "www.evil.example me<code>@</code>evil.example &amp;amp; *b* ~~s~~</td>"),
      std::string::npos)
      << html;
}

// After "--" every argument is a report, even one that looks like an option.
TEST(CompareTest, TakesReportsAfterTheEndOfOptions) {
  const ProgramResult before = run_quorlane({"compare", fixture("fast"), "--slow.json"});
  EXPECT_EQ(before.standard_error,
            "quorlane compare: '--slow.json' is not an option; the options are --format and "
            "--help (see 'quorlane compare --help')\n");
  const ProgramResult after = run_quorlane({"compare", fixture("fast"), "--", "--slow.json"});
  EXPECT_EQ(after.exit_status, 2);
  EXPECT_EQ(after.standard_error,
            "quorlane compare: '--slow.json' cannot be read: No such file or directory\n");
}

TEST(CompareTest, HelpStatesTheRuleAndATableThatCannotBeWrittenFails) {
  const ProgramResult help = run_quorlane({"compare", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.standard_output.find("Usage: quorlane compare [OPTIONS] REPORT.json "
                                        "REPORT.json...\n") != std::string::npos)
      << help.standard_output;
  EXPECT_NE(help.standard_output.find("r * sqrt((MAD / m)^2 + (MAD_fastest / m_fastest)^2)"),
            std::string::npos);
  EXPECT_NE(help.standard_output.find("\n  --format text|markdown|json "), std::string::npos);
  EXPECT_EQ(run_quorlane({"compare", "-h"}).standard_output, help.standard_output);

  const testing::RunningProgram program =
      testing::start_quorlane({"compare", fixture("fast"), fixture("slow")}, {}, {STDOUT_FILENO});
  const ProgramResult closed = testing::finish_quorlane(program);
  EXPECT_EQ(closed.exit_status, 1);
  EXPECT_EQ(closed.standard_error, "quorlane: write error: Bad file descriptor\n");
}

// A real run's report is read as the fixtures are: its passes to the last bit, and its work is
// theirs, the same picture.
TEST(CompareTest, ComparesARealRunWithAFixtureOfTheSameWork) {
  const std::string report = testing::temporary_path("real.json");
  const ProgramResult run = run_quorlane({"--display=none", "--report=" + report});
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const nlohmann::json written = nlohmann::json::parse(testing::read_file(report));
  const ProgramResult result = run_quorlane({"compare", "--format=json", report, fixture("fast")});
  const ProgramResult text = run_quorlane({"compare", report, fixture("fast")});
  std::filesystem::remove(report);
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  const nlohmann::json comparison = nlohmann::json::parse(result.standard_output);

  // One pass in either format: the first of `passes`, or the one result of format 1.
  const nlohmann::json& pass =
      written.contains("passes") ? written.at("passes").at(0) : written.at("result");
  const double seconds = pass.at("monotonic_seconds").get<double>();
  const std::string name = std::filesystem::path(report).stem().string();
  bool found = false;
  for (const nlohmann::json& row : comparison.at("reports")) {
    if (row.at("name") != name) continue;
    found = true;
    EXPECT_EQ(row.at("format"), written.at("format"));
    EXPECT_EQ(row.at("passes"), 1);
    EXPECT_EQ(row.at("median_seconds").get<double>(), seconds);  // exactly
    EXPECT_EQ(row.at("median_absolute_deviation_seconds").get<double>(), 0.0);
    EXPECT_EQ(row.at("processor_model"), written.at("host").at("processor_model"));
  }
  EXPECT_TRUE(found) << result.standard_output;
  EXPECT_EQ(comparison.at("work").at("drawing_digest"), written.at("drawing").at("digest"));
  EXPECT_NE(text.standard_output.find("\n" + name + " "), std::string::npos)
      << text.standard_output;
}

}  // namespace
}  // namespace quorlane
