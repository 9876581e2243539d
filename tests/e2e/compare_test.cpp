// quorlane compare on the built program: the table in each form from fixture reports, what it
// tells of unlike runs, the picture as a parser reads it and Chromium shows it, the reports it
// refuses, and a real run's report beside a fixture of the same work.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "machine/exit_status.h"
#include "report/report_reader.h"
#include "support/csv_reader.h"
#include "support/folder_fixture.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

using testing::ProgramResult;
using testing::run_quorlane;

// The fixtures' passes: fast 1.19 ... 1.22 (median 1.20), slow 1.47 ... 1.53 (1.50), one_pass
// 2.40, format_1 a format 1 report of 0.96. Ten passes each: alpha 1.198 ... 1.215 (median
// 1.2035, 1.199 ... 1.211 holds it: the 2nd smallest and largest of 10, with a chance of
// 1 - 2 * 11 / 1024 = 97.9 %), alpha_again 1.198 ... 1.212 (1.2035, 1.199 ... 1.209), beta
// 1.489 ... 1.520 (1.502, 1.493 ... 1.512) on another host. window, none_terminal, other_build,
// node and browser are runs unlike alpha in one way each. Each did the same work.
// What an XML parser (xmllint) makes of `file`: "well-formed" and a line break, or its
// complaint; and the value of `expression` in it, without the line break.
std::string well_formed(const std::string& file) {
  return testing::shell_output("xmllint --noout " + testing::shell_quote(file) +
                               " 2>&1 && echo well-formed");
}
std::string xpath_value(const std::string& file, const std::string& expression) {
  std::string value = testing::shell_output("xmllint --xpath " + testing::shell_quote(expression) +
                                            " " + testing::shell_quote(file) + " 2>&1");
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// The fixtures' passes: fast 1.19 ... 1.22 (median 1.20), slow 1.47 ... 1.53 (1.50), one_pass
// 2.40, format_1 a format 1 report of 0.96. Ten passes each: alpha 1.198 ... 1.215 (median
// 1.2035, 1.199 ... 1.211 holds it: the 2nd smallest and largest of 10, with a chance of
// 1 - 2 * 11 / 1024 = 97.9 %), alpha_again 1.198 ... 1.212 (1.2035, 1.199 ... 1.209), beta
// 1.489 ... 1.520 (1.502, 1.493 ... 1.512) on another host. window, none_terminal, other_build,
// node and browser are runs unlike alpha in one way each. Each did the same work.
std::string fixture(const std::string& name) {
  return std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/" + name + ".json";
}

// Takes fixture names, not paths, and puts the options ahead of the reports. Tests that need a
// file outside the fixtures, or arguments in another order, call run_quorlane themselves.
ProgramResult compare(const std::vector<std::string>& names,
                      const std::vector<std::string>& options = {}) {
  std::vector<std::string> arguments = {"compare"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (const std::string& name : names)
    arguments.push_back(fixture(name));
  return run_quorlane(arguments);
}

// 1.502 / 1.2035 = 1.248 and 2.4 / 1.2035 = 1.994 against the baseline named, which comes
// first, the others in the order given. Three comparisons widen the intervals by Holm's rule:
// beta's, the most telling, to 1 - 0.05 / 3; alpha's and one_pass's (no interval, a p-value of
// 1 as alpha's) share 1 - 0.05 / 2. Of one sitting each, equal medians are inconclusive, and
// beta is slower: its whole interval lies beyond 10 %, more than sittings drift. The intervals
// are the bootstrap's (ratio_interval_test.cpp works the rule out by hand).
TEST(CompareTest, ShowsMediansAndRatiosWithTheirIntervalsAsText) {
  const ProgramResult result = compare({"beta", "alpha_again", "alpha", "one_pass"},
                                       {"--baseline=" + fixture("alpha_again")});
  EXPECT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(result.standard_output,
            "report       passes  median    95 % interval      relative speed                      "
            "    verdict                        processor\n"
            "alpha_again      10  1.2035 s  1.1990 … 1.2090 s  1.000 (baseline)                    "
            "    baseline                       AMD EPYC 7B13\n"
            "beta             10  1.5020 s  1.4930 … 1.5120 s  1.248 (1.239 … 1.257 at 98.3 %)     "
            "    24.8 % slower (23.9 … 25.7 %)  Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n"
            "alpha            10  1.2035 s  1.1990 … 1.2110 s  1.000 (0.995 … 1.005 at 97.5 %)     "
            "    inconclusive: one sitting      AMD EPYC 7B13\n"
            "one_pass          1  2.4000 s  too few passes     1.994 (too few passes for an interva"
            "l)  inconclusive: too few passes   Old Machine 1\n"
            "\n"
            "What is doubtful in a row, and what in it differs from the baseline (alpha_again):\n"
            "beta: label: beta, not alpha; processor: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz, not"
            " AMD EPYC 7B13; kernel: 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 x86_64, "
            "not 6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 x86_64; frequency governor: "
            "powersave, not performance\n"
            "one_pass: one pass only: nothing shows its spread; warm-up: 0 passes, not 1 pass; proc"
            "essor: Old Machine 1, not AMD EPYC 7B13\n");
}

// Fewer than six passes have no interval, nor a verdict, and a format 1 report holds one pass.
TEST(CompareTest, ReadsBothFormatsAndFewPassesAsMarkdown) {
  const ProgramResult result =
      compare({"fast", "one_pass", "format_1", "slow"}, {"--format=markdown"});
  EXPECT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  EXPECT_EQ(result.standard_output,
            "| Report | Passes | Median | 95 % interval | Relative speed | Verdict | Processor |\n"
            "|:---|---:|---:|---:|:---|:---|:---|\n"
            "| fast | 5 | 1.2000 s | too few passes | 1.000 (baseline) | baseline | Fast Machine 90"
            "00 |\n"
            "| one\\_pass | 1 | 2.4000 s | too few passes | 2.000 (too few passes for an interval) "
            "| inconclusive: too few passes | Old Machine 1 |\n"
            "| format\\_1 | 1 | 0.9600 s | too few passes | 0.800 (too few passes for an interval) "
            "| inconclusive: too few passes | AMD EPYC |\n"
            "| slow | 3 | 1.5000 s | too few passes | 1.250 (too few passes for an interval) | inco"
            "nclusive: too few passes | Slow Machine 100 |\n"
            "\n"
            "What is doubtful in a row, and what in it differs from the baseline (fast):\n"
            "\n"
            "- **one\\_pass**: one pass only: nothing shows its spread; warm-up: 0 passes, not 1 pa"
            "ss; processor: Old Machine 1, not Fast Machine 9000\n"
            "- **format\\_1**: one pass only: nothing shows its spread; processor: AMD EPYC, not Fa"
            "st Machine 9000\n"
            "- **slow**: processor: Slow Machine 100, not Fast Machine 9000\n");
}

TEST(CompareTest, WritesJsonWithRatiosIntervalsDifferencesAndNotes) {
  const ProgramResult result = compare({"beta", "alpha", "one_pass", "alpha_again"},
                                       {"--format", "json", "--baseline", fixture("alpha")});
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  const nlohmann::json comparison = nlohmann::json::parse(result.standard_output);
  EXPECT_EQ(comparison.at("work").at("totals").at("random_draws"), 478'638'398);
  EXPECT_EQ(comparison.at("work").at("drawing_digest"),
            "sha256:4f89887e91b286af0b2a655ada0b10f368e39fad8713fbc288357c6e97eccc23");
  EXPECT_EQ(comparison.at("ratio_interval").at("resamples"), 10'000);
  const nlohmann::json& reports = comparison.at("reports");
  ASSERT_EQ(reports.size(), 4u);
  const nlohmann::json null;
  const struct {
    const char* name;
    int passes;
    double median, median_low, median_high, ratio;
    bool has_interval;
    nlohmann::json measurable;
    std::size_t differences;
    nlohmann::json verdict, reason, confidence;
  } expected[] = {{"alpha", 10, 1.2035, 1.199, 1.211, 1, false, null, 0, null, null, null},
                  {"beta", 10, 1.502, 1.493, 1.512, 1.502 / 1.2035, true, true, 4, "slower", null,
                   1 - 0.05 / 3},
                  {"one_pass", 1, 2.4, 0, 0, 2.4 / 1.2035, false, null, 2, "inconclusive",
                   "too_few_passes", 1 - 0.05 / 2},
                  {"alpha_again", 10, 1.2035, 1.199, 1.209, 1, true, false, 0, "inconclusive",
                   "one_sitting", 1 - 0.05 / 2}};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const nlohmann::json& report = reports[i];
    const auto& want = expected[i];
    EXPECT_EQ(report.at("name"), want.name);
    EXPECT_EQ(report.at("path"), fixture(want.name));
    EXPECT_EQ(report.at("fastest"), i == 0);
    EXPECT_EQ(report.at("baseline"), i == 0);
    EXPECT_EQ(report.at("sittings"), 1);
    EXPECT_EQ(report.at("threshold"), 0.01);
    EXPECT_EQ(report.at("verdict"), want.verdict) << want.name;
    EXPECT_EQ(report.at("verdict_reason"), want.reason) << want.name;
    if (want.confidence.is_null()) {
      EXPECT_TRUE(report.at("ratio_confidence").is_null());
    } else {
      EXPECT_DOUBLE_EQ(report.at("ratio_confidence").get<double>(), want.confidence.get<double>());
    }
    EXPECT_EQ(report.at("ran"), "native");
    EXPECT_EQ(report.at("passes"), want.passes);
    EXPECT_NEAR(report.at("median_seconds").get<double>(), want.median, 1e-9);
    if (want.passes >= 6) {
      EXPECT_NEAR(report.at("median_low_seconds").get<double>(), want.median_low, 1e-12);
      EXPECT_NEAR(report.at("median_high_seconds").get<double>(), want.median_high, 1e-12);
    } else {
      EXPECT_TRUE(report.at("median_low_seconds").is_null());
      EXPECT_TRUE(report.at("median_high_seconds").is_null());
    }
    EXPECT_NEAR(report.at("ratio").get<double>(), want.ratio, 1e-9);
    if (want.has_interval) {
      EXPECT_LT(report.at("ratio_low").get<double>(), report.at("ratio").get<double>());
      EXPECT_GT(report.at("ratio_high").get<double>(), report.at("ratio").get<double>());
    } else {
      EXPECT_TRUE(report.at("ratio_low").is_null()) << want.name;
      EXPECT_TRUE(report.at("ratio_high").is_null()) << want.name;
    }
    EXPECT_EQ(report.at("measurable_difference"), want.measurable) << want.name;
    EXPECT_EQ(report.at("differences").size(), want.differences) << want.name;
  }
  // As the text table gives them, to the thousandth, at Holm's 98.3 %.
  EXPECT_NEAR(reports[1].at("ratio_low").get<double>(), 1.239, 0.0005);
  EXPECT_NEAR(reports[1].at("ratio_high").get<double>(), 1.257, 0.0005);
  EXPECT_EQ(reports[1].at("differences")[0],
            nlohmann::json({{"field", "label"}, {"value", "beta"}, {"first", "alpha"}}));
  EXPECT_EQ(reports[2].at("notes"),
            nlohmann::json::parse(
                R"([{"code": "one_pass", "message": "one pass only: nothing shows its spread"}])"));
}

class ComparePathTest : public testing::FolderFixture {};

// A path's text in JSON names the file where the path is UTF-8; where it is not, the text
// holds U+FFFD for what is not, and path_bytes holds the bytes, which name the file.
TEST_F(ComparePathTest, JsonGivesThePathsBytesWhereTheyAreNotUtf8) {
  const std::string latin_1 = (folder_ / "caf\xe9.json").string();  // "café" in ISO 8859-1
  const std::string utf_8 = (folder_ / "caf\u00e9.json").string();
  std::filesystem::copy_file(fixture("alpha"), latin_1);
  std::filesystem::copy_file(fixture("beta"), utf_8);
  const ProgramResult result =
      run_quorlane({"compare", "--format=json", latin_1, utf_8, fixture("one_pass")});
  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  const nlohmann::json reports = nlohmann::json::parse(result.standard_output).at("reports");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].at("path"), (folder_ / "caf\ufffd.json").string());
  EXPECT_EQ(reports[0].at("name"), "caf\ufffd");
  std::string bytes;
  for (const nlohmann::json& byte : reports[0].at("path_bytes"))
    bytes.push_back(static_cast<char>(byte.get<unsigned char>()));
  EXPECT_EQ(bytes, latin_1);
  EXPECT_TRUE(std::filesystem::exists(bytes));
  EXPECT_EQ(reports[1].at("path"), utf_8);
  EXPECT_TRUE(reports[1].at("path_bytes").is_null());
  EXPECT_TRUE(reports[2].at("path_bytes").is_null());
}

// A run whose --runs=auto counted its most passes short of its precision is marked in every
// form; a threshold wide enough makes the same interval the same time; and a baseline that is
// none of the reports given is read before them.
TEST_F(ComparePathTest, MarksAnImpreciseRowAndTakesTheThresholdAndABaselineOfItsOwn) {
  nlohmann::ordered_json report =
      nlohmann::ordered_json::parse(testing::read_file(fixture("alpha")));
  report["warnings"] = nlohmann::ordered_json::array(
      {{{"code", "precision_not_reached"}, {"message", "--runs=auto stopped at its most"}}});
  const std::string imprecise = (folder_ / "imprecise.json").string();
  std::ofstream(imprecise) << report.dump(2);
  const ProgramResult text = run_quorlane({"compare", fixture("alpha_again"), imprecise});
  ASSERT_EQ(text.exit_status, 0) << text.standard_error;
  EXPECT_NE(text.standard_output.find(
                "\nimprecise: its run warned: precision_not_reached; its passes stopped at "
                "--runs=auto's cap short of the precision asked\n"),
            std::string::npos)
      << text.standard_output;

  // alpha_again against alpha: 0.995 ... 1.004 at one sitting each is inconclusive at any
  // threshold; beta against alpha, 24 to 26 % slower, is slower at 1 % and at 30 % alike,
  // since one sitting's verdict looks beyond 10 % whatever the threshold.
  const ProgramResult wide =
      run_quorlane({"compare", "--format=json", "--threshold=30", "--baseline=" + fixture("alpha"),
                    fixture("alpha_again"), fixture("beta")});
  ASSERT_EQ(wide.exit_status, 0) << wide.standard_error;
  const nlohmann::json rows = nlohmann::json::parse(wide.standard_output).at("reports");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("name"), "alpha");
  EXPECT_EQ(rows[0].at("baseline"), true);
  EXPECT_EQ(rows[1].at("name"), "alpha_again");
  EXPECT_EQ(rows[1].at("verdict"), "inconclusive");
  EXPECT_EQ(rows[1].at("threshold"), 0.3);
  EXPECT_EQ(rows[2].at("verdict"), "slower");

  const ProgramResult refused = run_quorlane({"compare", "--threshold=0", fixture("alpha")});
  EXPECT_EQ(refused.exit_status, ExitStatus::refused.code());
  EXPECT_NE(refused.standard_error.find("'0' is not a threshold"), std::string::npos)
      << refused.standard_error;
}

// The CSV, read by a reader that holds to RFC 4180, is the JSON's reports: the same keys in the
// same order and the same values, the doubles to the last bit; a label and a path that hold a
// comma, quotes and line breaks come back whole.
TEST_F(ComparePathTest, WritesCsvThatAStrictReaderReadsAsTheJson) {
  const std::string label = "vm, \"fast\"\r\nsecond line";
  const std::string path = (folder_ / "a,\"b\"\nc.json").string();
  nlohmann::ordered_json copy = nlohmann::ordered_json::parse(testing::read_file(fixture("alpha")));
  copy["run"]["label"] = label;
  std::ofstream(path) << copy.dump(2);
  const std::vector<std::string> reports = {path, fixture("beta"), fixture("one_pass")};
  const auto compare_as = [&](const std::string& form) {
    std::vector<std::string> arguments = {"compare", "--format=" + form};
    arguments.insert(arguments.end(), reports.begin(), reports.end());
    return run_quorlane(arguments);
  };
  const ProgramResult csv = compare_as("csv");
  const ProgramResult json = compare_as("json");
  ASSERT_EQ(csv.exit_status, ExitStatus::complete.code()) << csv.standard_error;
  ASSERT_EQ(json.exit_status, ExitStatus::complete.code()) << json.standard_error;
  std::string problem;
  const auto records = testing::read_csv(csv.standard_output, problem);
  ASSERT_TRUE(records) << problem << "\n" << csv.standard_output;
  const nlohmann::ordered_json rows =
      nlohmann::ordered_json::parse(json.standard_output).at("reports");
  ASSERT_EQ(records->size(), rows.size() + 1);
  std::vector<std::string> keys;
  for (const auto& [key, value] : rows[0].items())
    keys.push_back(key);
  EXPECT_EQ(records->front(), keys);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < keys.size(); ++column) {
      const std::string& cell = (*records)[row + 1][column];
      EXPECT_EQ(testing::csv_cell_value(cell, rows[row].at(keys[column])),
                rows[row].at(keys[column]))
          << rows[row].at("name") << "." << keys[column] << ": " << cell;
    }
  }
  const auto cell = [&](std::size_t row, const std::string& key) {
    return (*records)[row + 1][std::find(keys.begin(), keys.end(), key) - keys.begin()];
  };
  EXPECT_EQ(cell(0, "label"), label);
  EXPECT_EQ(cell(0, "path"), path);
  EXPECT_EQ(cell(1, "label"), "beta");
  // The ratio unrounded: 1.502 / 1.2035 in the 17 digits that name that double.
  EXPECT_EQ(cell(1, "ratio"), "1.2480265891150808");
}

// One report is a table of one row in every form: the baseline, with nothing to differ from.
TEST(CompareTest, ShowsOneReportAsARowOfItsOwn) {
  const ProgramResult text = compare({"one_pass"});
  EXPECT_EQ(text.exit_status, 0) << text.standard_error;
  EXPECT_EQ(
      text.standard_output,
      "report    passes  median    95 % interval   relative speed    verdict   processor\n"
      "one_pass       1  2.4000 s  too few passes  1.000 (baseline)  baseline  Old Machine 1\n"
      "\n"
      "What is doubtful in it:\n"
      "one_pass: one pass only: nothing shows its spread\n");
  const ProgramResult markdown = compare({"alpha"}, {"--format=markdown"});
  EXPECT_EQ(markdown.standard_output,
            "| Report | Passes | Median | 95 % interval | Relative speed | Verdict | Processor |\n"
            "|:---|---:|---:|---:|:---|:---|:---|\n"
            "| alpha | 10 | 1.2035 s | 1.1990 … 1.2110 s | 1.000 (baseline) | baseline | AMD EPYC "
            "7B13 |\n");

  const ProgramResult json = compare({"alpha"}, {"--format=json"});
  ASSERT_EQ(json.exit_status, 0) << json.standard_error;
  const nlohmann::json reports = nlohmann::json::parse(json.standard_output).at("reports");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].at("fastest"), true);
  EXPECT_EQ(reports[0].at("baseline"), true);
  EXPECT_TRUE(reports[0].at("verdict").is_null());
  EXPECT_EQ(reports[0].at("ratio"), 1.0);
  EXPECT_TRUE(reports[0].at("ratio_low").is_null());
  EXPECT_EQ(reports[0].at("median_low_seconds"), 1.199);
  EXPECT_EQ(reports[0].at("differences"), nlohmann::json::array());

  const std::string picture = testing::temporary_path("one.svg");
  std::ofstream(picture) << compare({"alpha"}, {"--format=svg"}).standard_output;
  const std::string counts = testing::shell_output(
      "xmllint --xpath 'concat(count(//*[@class=\"pass\"]), \" \", "
      "count(//*[@class=\"median\"]), \" \", count(//*[@class=\"interval\"]), \" \", "
      "string(//*[@class=\"verdict\"]))' " +
      testing::shell_quote(picture) + " 2>&1");
  std::filesystem::remove(picture);
  EXPECT_EQ(counts, "10 1 1 baseline\n");
}

// The same reports give the same table to the last digit, however often they are compared.
TEST(CompareTest, GivesTheSameComparisonEveryTime) {
  const ProgramResult first = compare({"alpha", "beta", "window"}, {"--format=json"});
  const ProgramResult again = compare({"alpha", "beta", "window"}, {"--format=json"});
  EXPECT_EQ(first.exit_status, ExitStatus::complete.code());
  EXPECT_EQ(first.standard_output, again.standard_output);
}

// Each run unlike the baseline in one way is shown, not refused, with what differs; the same
// file given twice, a copy of a report, and a report of one pass are flagged.
TEST(CompareTest, TellsWhatSetsEachUnlikeRunApart) {
  const std::string folder = testing::temporary_path("unlike");
  std::filesystem::create_directories(folder);
  const std::string copy = folder + "/copy.json";
  std::filesystem::copy_file(fixture("alpha"), copy);
  const ProgramResult result =
      compare({"alpha", "window", "none_terminal", "other_build", "node", "browser", "alpha"});
  const ProgramResult copied = run_quorlane({"compare", fixture("alpha"), copy});
  std::filesystem::remove_all(folder);
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  const std::string& text = result.standard_output;
  const std::string alpha = fixture("alpha");
  for (const std::string& line : std::vector<std::string>{
           "\nWhat is doubtful in a row, and what in it differs from the baseline (" + alpha +
               "):\n",
           "\nother_build: version: 0.2.0, not 0.1.0; revision: 7c0ffee5a1b2, not d56973b962d3; "
           "compiler flags: -O3 -march=native -DNDEBUG, not -O2 -DNDEBUG\n",
           "\n" + alpha + ": the same file as " + alpha + "\n",
           "\nwindow: display: window at scale 3, not none; warm-up: 0 passes, not 1 pass\n",
           "\nnone_terminal: its run warned: terminal_output; standard output: a terminal, not "
           "redirected\n",
           "\nnode: one pass only: nothing shows its spread; where it ran: under Node.js/18.19.0, "
           "not natively; warm-up: 0 passes, not 1 pass; ",
           "; compiler: Clang 16.0.6, not GCC 12.2.0\n",
           "\nbrowser: one pass only: nothing shows its spread; where it ran: in a browser, not "
           "natively; display: browser, not none; ",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
  // The browser knows neither processor nor kernel: nothing is said of them.
  EXPECT_EQ(text.find("processor: "), std::string::npos);
  EXPECT_NE(text.find("  1.2035 s  1.1990 … 1.2110 s  1.000 (baseline)"), std::string::npos);

  EXPECT_EQ(copied.exit_status, ExitStatus::complete.code()) << copied.standard_error;
  EXPECT_NE(copied.standard_output.find(
                "\ncopy: a copy of one report: the same start and passes as alpha\n"),
            std::string::npos)
      << copied.standard_output;
  EXPECT_NE(copied.standard_output.find("1.000 (0.996 … 1.004)  inconclusive: one sitting"),
            std::string::npos);
}

// The picture of the passes, read by an XML parser: one dot per pass, a median per report, the
// baseline's row first and the others in the order given.
TEST(CompareTest, DrawsWellFormedSvg) {
  const std::string picture = testing::temporary_path("comparison.svg");
  const ProgramResult result = compare({"window", "alpha", "one_pass"}, {"--format=svg"});
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  std::ofstream(picture) << result.standard_output;
  const auto xpath = [&](const std::string& expression) {
    return xpath_value(picture, expression);
  };
  EXPECT_EQ(well_formed(picture), "well-formed\n");
  EXPECT_EQ(xpath("name(/*)"), "svg");
  EXPECT_EQ(xpath("namespace-uri(/*)"), "http://www.w3.org/2000/svg");
  EXPECT_EQ(xpath("count(//*[@class='pass'])"), "21");
  EXPECT_EQ(xpath("count(//*[@class='median'])"), "3");
  EXPECT_EQ(xpath("count(//*[@class='interval'])"), "2");  // none for one pass
  EXPECT_EQ(xpath("string(//*[@class='name'][1])"), "window");
  EXPECT_EQ(xpath("string(//*[@class='name'][3])"), "one_pass");
  EXPECT_EQ(xpath("string(//*[@class='detail'][2])"), "10 passes; differs in display, warm-up");
  EXPECT_EQ(xpath("string(//*[@class='verdict'][1])"), "baseline");
  EXPECT_EQ(xpath("string(//*[@class='verdict'][2])"), "inconclusive: one sitting");
  EXPECT_EQ(xpath("string(//*[@class='verdict'][3])"), "inconclusive: too few passes");
  std::filesystem::remove(picture);
}

// Text from reports that XML cannot hold, U+FFFE and U+FFFF in the labels that name two
// reports of one stem and in a file's name, comes out shown escaped in a well-formed picture;
// a detail too long for a line comes out whole.
TEST(CompareTest, DrawsAnyReportTextInWellFormedSvg) {
  const std::string folder = testing::temporary_path("svg_text");
  std::filesystem::create_directories(folder + "/a");
  std::filesystem::create_directories(folder + "/b");
  const auto labelled = [&](const std::string& name, const std::string& label,
                            const std::string& path) {
    nlohmann::ordered_json copy = nlohmann::ordered_json::parse(testing::read_file(fixture(name)));
    copy["run"]["label"] = label;
    std::ofstream(path) << copy.dump(2);
  };
  labelled("alpha", "vm\uFFFE", folder + "/a/run.json");
  labelled("beta", "box\uFFFF", folder + "/b/run.json");
  std::filesystem::copy_file(fixture("alpha_again"), folder + "/again\uFFFE.json");
  const ProgramResult result = run_quorlane({"compare", "--format=svg", folder + "/a/run.json",
                                             folder + "/b/run.json", folder + "/again\uFFFE.json"});
  const std::string picture = folder + "/comparison.svg";
  std::ofstream(picture) << result.standard_output;
  const auto xpath = [&](const std::string& expression) {
    return xpath_value(picture, expression);
  };
  const std::string read_back = well_formed(picture);
  const std::string first_name = xpath("string(//*[@class='name'][1])");
  const std::string second_name = xpath("string(//*[@class='name'][2])");
  const std::string third_name = xpath("string(//*[@class='name'][3])");
  const std::string beta_detail = xpath("string(//*[@class='detail'][2])");
  std::filesystem::remove_all(folder);

  ASSERT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(read_back, "well-formed\n");
  EXPECT_EQ(first_name, "vm\\xef\\xbf\\xbe");
  EXPECT_EQ(second_name, "box\\xef\\xbf\\xbf");
  EXPECT_EQ(third_name, "again\\xef\\xbf\\xbe");
  EXPECT_EQ(beta_detail, "10 passes; differs in label, processor, kernel, frequency governor");
}

// The RGB pixels of a PNG of any kind; none where it cannot be read.
struct RgbImage {
  // Set only after the pixels have been read, so a width of 0 marks a failed read.
  png_uint_32 width = 0, height = 0;
  // Three bytes a pixel, red, green, blue, row after row from the top with no padding between
  // rows.
  std::vector<png_byte> pixels;
  // Cuts both coordinates down to whole pixels: in an image 100 wide, (8.7, 2.3) is pixel 2 * 100
  // + 8 = 208, at byte 624. Nothing is checked, so the point must lie within an image that was
  // read; the result points to three bytes owned by `pixels`.
  const png_byte* at(double x, double y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3];
  }
};

RgbImage read_rgb(const std::string& path) {
  png_image image{};
  // libpng's simplified interface checks the version first, and the rest of the struct must be
  // zero, as the braces above make it.
  image.version = PNG_IMAGE_VERSION;
  RgbImage rgb;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return rgb;
  // Set after the header is read, which fills in the file's own format, and before the size is
  // worked out from it. It makes libpng convert grey, palette or alpha images to three bytes a
  // pixel.
  image.format = PNG_FORMAT_RGB;
  rgb.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows packed without gaps, as at() expects. On failure an empty
  // image is returned, not `rgb`, whose buffer already has its full size.
  if (png_image_finish_read(&image, nullptr, rgb.pixels.data(), 0, nullptr) == 0) return {};
  rgb.width = image.width;
  rgb.height = image.height;
  return rgb;
}

// Chromium, headless, shows the picture: where the SVG puts a pass, its screenshot has the
// dots' blue, where it puts a median the bar's near black, and beside the plot white.
TEST(CompareTest, ChromiumShowsThePicture) {
  if (testing::shell_output("command -v chromium").empty()) {
    GTEST_SKIP() << "chromium is missing (scripts/setup.sh --test)";
  }
  const std::string folder = testing::temporary_path("chromium");
  std::filesystem::create_directories(folder);
  const std::string picture = folder + "/comparison.svg";
  const std::string shot = folder + "/comparison.png";
  const ProgramResult result = compare({"beta", "alpha", "none_terminal"}, {"--format=svg"});
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  std::ofstream(picture) << result.standard_output;
  const auto xpath = [&](const std::string& expression) {
    return std::stod(testing::shell_output("xmllint --xpath " + testing::shell_quote(expression) +
                                           " " + testing::shell_quote(picture)));
  };
  const int width = static_cast<int>(xpath("string(/*/@width)"));
  const int height = static_cast<int>(xpath("string(/*/@height)"));
  testing::shell_output(
      "timeout 120 chromium --headless --no-sandbox --disable-gpu "
      "--hide-scrollbars --force-device-scale-factor=1 --user-data-dir=" +
      testing::shell_quote(folder + "/profile") + " --window-size=" + std::to_string(width) + "," +
      std::to_string(height) + " --screenshot=" + testing::shell_quote(shot) + " " +
      testing::shell_quote("file://" + picture) + " >/dev/null 2>&1");
  const RgbImage image = read_rgb(shot);
  ASSERT_EQ(image.width, static_cast<png_uint_32>(width)) << "no screenshot at " << shot;
  ASSERT_EQ(image.height, static_cast<png_uint_32>(height));
  // Ten passes a row; a dot that the median's bar crosses is not looked at.
  int dots_seen = 0;
  for (int pass = 1; pass <= 30; ++pass) {
    const std::string dot = "//*[@class='pass'][" + std::to_string(pass) + "]";
    const double x = xpath("string(" + dot + "/@cx)");
    const double median_x =
        xpath("string(//*[@class='median'][" + std::to_string((pass - 1) / 10 + 1) + "]/@x1)");
    if (std::fabs(x - median_x) < 4) continue;
    const png_byte* pixel = image.at(x, xpath("string(" + dot + "/@cy)"));
    EXPECT_GT(pixel[2], pixel[0] + 40) << "pass " << pass;  // the dots' blue, not white
    EXPECT_LT(pixel[0], 200) << "pass " << pass;
    ++dots_seen;
  }
  EXPECT_GE(dots_seen, 10);
  for (int row = 1; row <= 3; ++row) {
    const std::string median = "//*[@class='median'][" + std::to_string(row) + "]";
    const png_byte* pixel =
        image.at(xpath("string(" + median + "/@x1)"), xpath("string(" + median + "/@y1)") + 2);
    EXPECT_LT(pixel[0] + pixel[1] + pixel[2], 3 * 90) << "median " << row;
  }
  const png_byte* beside = image.at(width - 8, 8);
  EXPECT_EQ(beside[0] + beside[1] + beside[2], 3 * 255);
  std::filesystem::remove_all(folder);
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
  // A report of the format after the one written, which this build cannot know.
  nlohmann::json later_report = nlohmann::json::parse(testing::read_file(fast));
  later_report["format"] = newest_readable_report_format + 1;
  const std::string later = write("later.json", later_report.dump());
  const std::string formats_read =
      "formats 1" + std::string(newest_readable_report_format == 2 ? " and " : " to ") +
      std::to_string(newest_readable_report_format);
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
      {{fast, later},
       "'" + later + "' is a report of format " +
           std::to_string(newest_readable_report_format + 1) +
           ", which this quorlane does not read (it reads " + formats_read + ")"},
      {{fast, not_json}, "'" + not_json + "' is not JSON (at byte 14)"},
      {{other_program, fast}, "'" + other_program + "' is not a quorlane report"},
      {{fast, no_passes},
       "'" + no_passes +
           "' is not a whole report of format 2: passes[0].monotonic_seconds is not a number of "
           "seconds from 0.001 to 86400"},
      {{fast, missing}, "'" + missing + "' cannot be read: No such file or directory"},
      {{fast, folder}, "'" + folder + "' cannot be read: Is a directory"},
      {{}, "give one report or more to compare (see 'quorlane compare --help')"},
      {{"--format=tsv", fast, fast},
       "--format: 'tsv' is not a format; use text, markdown, json, csv or svg (see 'quorlane "
       "compare --help')"},
      {{fast, "--display=none", fast},
       "'--display=none' is not an option; the options are --format, --baseline, --threshold and "
       "--help (see 'quorlane "
       "compare --help')"},
      {{"--format=text", "--format=json", fast, fast},
       "--format is given 2 times ('text', then 'json'); give it once (see 'quorlane compare "
       "--help')"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"compare"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult result = run_quorlane(arguments);
    EXPECT_EQ(result.exit_status, ExitStatus::refused.code()) << c.says;
    EXPECT_EQ(result.standard_output, "") << c.says;
    EXPECT_EQ(result.standard_error, "quorlane compare: " + c.says + "\n");
  }
  std::filesystem::remove_all(folder);
}

// Two reports of one stem are named by their runs' labels where these tell them apart, else by
// their paths, and text from a report is shown with its control characters escaped, as every
// message shows text from outside.
TEST(CompareTest, NamesReportsOfOneStemByTheirLabelsOrPathsAndEscapesTheirText) {
  const std::string folder = testing::temporary_path("stems");
  std::filesystem::create_directories(folder + "/a");
  std::filesystem::create_directories(folder + "/b");
  std::filesystem::copy_file(fixture("alpha"), folder + "/a/run.json");
  std::filesystem::copy_file(fixture("beta"), folder + "/b/run.json");
  const ProgramResult labelled =
      run_quorlane({"compare", folder + "/b/run.json", folder + "/a/run.json"});
  EXPECT_EQ(labelled.exit_status, ExitStatus::complete.code()) << labelled.standard_error;
  EXPECT_NE(labelled.standard_output.find("\nalpha       10  1.2035 s"), std::string::npos)
      << labelled.standard_output;
  EXPECT_NE(labelled.standard_output.find("\nbeta        10  1.5020 s"), std::string::npos);

  nlohmann::ordered_json copy = nlohmann::ordered_json::parse(testing::read_file(fixture("slow")));
  copy["host"]["processor_model"] = "Slow\x1b[31m Machine";
  const std::string copied = folder + "/fast.json";
  std::ofstream(copied) << copy.dump(2);
  const ProgramResult result = run_quorlane({"compare", fixture("fast"), copied});
  std::filesystem::remove_all(folder);
  EXPECT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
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
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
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
  EXPECT_EQ(cells, 14u) << html;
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
  EXPECT_EQ(
      before.standard_error,
      "quorlane compare: '--slow.json' is not an option; the options are --format, --baseline, "
      "--threshold and "
      "--help (see 'quorlane compare --help')\n");
  const ProgramResult after = run_quorlane({"compare", fixture("fast"), "--", "--slow.json"});
  EXPECT_EQ(after.exit_status, ExitStatus::refused.code());
  EXPECT_EQ(after.standard_error,
            "quorlane compare: '--slow.json' cannot be read: No such file or directory\n");
}

TEST(CompareTest, HelpStatesTheRuleAndATableThatCannotBeWrittenFails) {
  const ProgramResult help = run_quorlane({"compare", "--help"});
  EXPECT_EQ(help.exit_status, ExitStatus::complete.code());
  EXPECT_TRUE(help.standard_output.find("Usage: quorlane compare [OPTIONS] REPORT.json...\n") !=
              std::string::npos)
      << help.standard_output;
  EXPECT_NE(help.standard_output.find("ratio of the geometric means of the sittings' medians, "
                                      "its interval Welch's t on their\nlogarithms"),
            std::string::npos);
  EXPECT_NE(
      help.standard_output.find("a bootstrap of 10000 resamples from a fixed seed (the 251st"),
      std::string::npos);
  EXPECT_NE(help.standard_output.find("\n  --threshold T  "), std::string::npos)
      << help.standard_output;
  EXPECT_NE(help.standard_output.find("\n  --baseline REPORT.json  "), std::string::npos);
  EXPECT_NE(help.standard_output.find("\n  --format text|markdown|json|csv|svg\n"),
            std::string::npos);
  EXPECT_EQ(run_quorlane({"compare", "-h"}).standard_output, help.standard_output);

  const testing::RunningProgram program =
      testing::start_quorlane({"compare", fixture("fast"), fixture("slow")}, {}, {STDOUT_FILENO});
  const ProgramResult closed = testing::finish_quorlane(program);
  EXPECT_EQ(closed.exit_status, ExitStatus::failure.code());
  EXPECT_EQ(closed.standard_error, "quorlane: write error: Bad file descriptor\n");
}

// A real run's report is read as the fixtures are: its passes to the last bit, and its work is
// theirs, the same picture.
TEST(CompareTest, ComparesARealRunWithAFixtureOfTheSameWork) {
  const std::string report = testing::temporary_path("real.json");
  const ProgramResult run = run_quorlane({"--display=none", "--report=" + report});
  ASSERT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
  const nlohmann::json written = nlohmann::json::parse(testing::read_file(report));
  const ProgramResult result = run_quorlane({"compare", "--format=json", report, fixture("fast")});
  const ProgramResult text = run_quorlane({"compare", report, fixture("fast")});
  std::filesystem::remove(report);
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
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

// A real run's report beside a copy of it as another machine would write it (SMT on, no
// hypervisor, every pass 5 % faster of clock, boost told where this machine tells none):
// the row names each fact in which both reports hold different values.
TEST(CompareTest, NamesTheMachinesFactsInWhichARealRunDiffers) {
  const std::string report = testing::temporary_path("here.json");
  const std::string other = testing::temporary_path("there.json");
  const ProgramResult run = run_quorlane({"--display=none", "--runs=2", "--report=" + report});
  ASSERT_EQ(run.exit_status, ExitStatus::complete.code()) << run.standard_error;
  nlohmann::json changed = nlohmann::json::parse(testing::read_file(report));
  nlohmann::json& facts = changed.at("host").at("facts");
  const bool smt =
      facts.at("smt").at("value").is_boolean() && facts.at("smt").at("value").get<bool>();
  facts["smt"] = {{"value", !smt}, {"source", "/sys/devices/system/cpu/smt/active"}};
  const bool virtual_machine = facts.at("hypervisor").at("value") != "none";
  facts["hypervisor"] = {{"value", virtual_machine ? "none" : "KVMKVMKVM"},
                         {"source", "CPUID leaf 0x40000000"}};
  if (facts.at("boost").at("value").is_null())
    facts["boost"] = {{"value", true}, {"source", "/sys/devices/system/cpu/cpufreq/boost"}};
  bool frequency_told = false;
  for (nlohmann::json& pass : changed.at("passes")) {
    for (const char* end : {"start", "end"}) {
      nlohmann::json& value = pass.at("frequency_mhz").at(end).at("value");
      if (value.is_null()) continue;
      frequency_told = true;
      value = value.get<double>() * 1.05;
    }
  }
  changed["run"]["label"] = "there";
  std::ofstream(other) << changed.dump();
  const ProgramResult result = run_quorlane({"compare", report, other});
  std::filesystem::remove(report);
  std::filesystem::remove(other);
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  const std::string& text = result.standard_output;
  const std::string off_on = smt ? "off, not on" : "on, not off";
  EXPECT_NE(text.find("SMT: " + off_on), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("hypervisor: ") + (virtual_machine ? "none" : "KVMKVMKVM")),
            std::string::npos)
      << text;
  // Untold in one report (or the same in both), boost tells nothing either way.
  EXPECT_EQ(text.find("boost:"), std::string::npos) << text;
  if (frequency_told) {
    EXPECT_NE(text.find("processor frequency: "), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quorlane
