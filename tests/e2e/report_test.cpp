// The --report file of real runs, of one pass and of many: it conforms to the schema, and its
// passes, totals and digest agree with the run's own output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "machine/exit_status.h"
#include "report/report_file.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"
#include "support/report_form.h"
#include "support/report_schema.h"

namespace quorlane {
namespace {

// The lines of a transcript, each without its CR LF.
std::vector<std::string> lines_of(const std::string& transcript) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = transcript.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(transcript.substr(start, end - start));
  }
  EXPECT_EQ(start, transcript.size()) << "a transcript ends with a whole line";
  return lines;
}

// One pass's lines: the banner, 72,000 progress lines and the result line.
constexpr std::size_t lines_per_pass = 3 + 72'000 + 1;

// The report of a run with the screenshot beside it, checked against the schema and the run.
class ReportTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::filesystem::remove(report_path_);
    std::filesystem::remove(screenshot_path_);
  }

  testing::ProgramResult run(std::vector<std::string> arguments) {
    arguments.push_back("--report=" + report_path_);
    arguments.push_back("--screenshot=" + screenshot_path_);
    return testing::run_quorlane(arguments);
  }

  nlohmann::json report() const {
    const nlohmann::json parsed = nlohmann::json::parse(testing::read_file(report_path_));
    const std::vector<std::string> problems = testing::report_schema_problems(parsed);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    return parsed;
  }

  // The digest of the frame at the final wait: the last pass's.
  std::string screenshot_digest() const {
    const std::vector<std::uint8_t> pixels = testing::read_png(screenshot_path_).pixels;
    EXPECT_EQ(pixels.size(), video_size);
    if (pixels.size() != video_size) return {};
    return drawing_digest(pixels.data() + drawing_offset, drawing_size);
  }

  const std::string report_path_ = testing::temporary_path("report.json");
  const std::string screenshot_path_ = testing::temporary_path("frame.png");
};

void expect_totals_of_the_run(const nlohmann::json& totals) {
  EXPECT_EQ(totals.at("viewports"), 72'000);
  EXPECT_EQ(totals.at("viewport_attempts"), 13'612'687);
  EXPECT_EQ(totals.at("random_draws"), 478'638'398);
  EXPECT_EQ(totals.at("points_plotted"), 72'000'000);
  const auto inside = totals.at("points_inside").get<std::uint64_t>();
  EXPECT_GT(inside, 1'000'000u);
  EXPECT_LT(inside, 72'000'000u);
}

TEST_F(ReportTest, CompleteRunReportAgreesWithTheRun) {
  const testing::ProgramResult result = run({"--display=none"});
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  // One pass shows no summary.
  EXPECT_EQ(testing::without_warnings(result.standard_error), "");
  EXPECT_EQ(lines_of(result.standard_output).size(), lines_per_pass);
  const nlohmann::json report = this->report();

  EXPECT_EQ(report.at("format"), report_format);
  EXPECT_EQ(report.at("program").at("version"), QUORLANE_VERSION);
  const auto& run = report.at("run");
  EXPECT_EQ(run.at("passes"), 1);
  EXPECT_EQ(run.at("warmup_passes"), 0);
  EXPECT_EQ(run.at("display"), "none");
  EXPECT_TRUE(run.at("terminal_graphics").is_null());
  EXPECT_TRUE(run.at("scale").is_null());
  EXPECT_EQ(run.at("output_is_terminal"), false);

  ASSERT_EQ(report.at("passes").size(), 1u);
  const auto& pass = report.at("passes")[0];
  const std::string printed =
      "Result: " + pass.at("result").at("text").get<std::string>() + " \r\n";
  EXPECT_TRUE(result.standard_output.ends_with(printed)) << printed;
  const double monotonic = pass.at("monotonic_seconds").get<double>();
  EXPECT_GT(monotonic, 0.0);
  // The two clocks measure the same span; the clock readings are singles in hundredths.
  EXPECT_NEAR(monotonic, pass.at("result").at("seconds").get<double>(), 0.05);
  EXPECT_DOUBLE_EQ(report.at("ns_per_point").get<double>(), monotonic * 1e9 / 72e6);
  const auto& statistics = report.at("statistics").at("monotonic_seconds");
  EXPECT_TRUE(statistics.at("standard_deviation").is_null());
  EXPECT_EQ(statistics.at("median").get<double>(), monotonic);

  expect_totals_of_the_run(report.at("totals"));
  EXPECT_EQ(report.at("drawing").at("digest"), screenshot_digest());
  EXPECT_EQ(report.at("build").at("build_type"), QUORLANE_BUILD_TYPE);
  const auto& host = report.at("host");
  EXPECT_GT(host.at("processor_count").get<int>(), 0);
}

// Warm-up and counted passes in one process: each pass writes the whole transcript again and
// draws the same picture; the report holds the counted ones, and the summary comes on
// standard error only.
TEST_F(ReportTest, PassesRepeatTheRunAndTheReportConforms) {
  const testing::ProgramResult result = run({"--runs=3", "--warmup=1", "--display=none"});
  ASSERT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;

  const std::vector<std::string> lines = lines_of(result.standard_output);
  ASSERT_EQ(lines.size(), 4 * lines_per_pass);
  std::vector<std::string> printed_results;
  for (std::size_t pass = 0; pass < 4; ++pass) {
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(pass * lines_per_pass);
    // Every pass's lines but the result are the first pass's.
    EXPECT_TRUE(std::equal(first, first + lines_per_pass - 1, lines.begin())) << "pass " << pass;
    const std::string& result_line = *(first + lines_per_pass - 1);
    ASSERT_TRUE(result_line.starts_with("Result: ")) << result_line;
    printed_results.push_back(result_line.substr(8, result_line.size() - 9));
  }
  EXPECT_EQ(lines[0], "Quorlane [Advanced] [ZR]");
  EXPECT_EQ(lines[3], "Progress:  2499 ");

  const nlohmann::json report = this->report();
  EXPECT_EQ(report.at("run").at("passes"), 3);
  EXPECT_EQ(report.at("run").at("warmup_passes"), 1);
  const auto& passes = report.at("passes");
  ASSERT_EQ(passes.size(), 3u);
  std::vector<double> spans;
  for (std::size_t i = 0; i < 3; ++i) {
    // The counted passes are the last three, in order.
    EXPECT_EQ(passes[i].at("result").at("text"), printed_results[i + 1]) << i;
    spans.push_back(passes[i].at("monotonic_seconds").get<double>());
  }
  std::sort(spans.begin(), spans.end());
  const auto& statistics = report.at("statistics").at("monotonic_seconds");
  EXPECT_EQ(statistics.at("median").get<double>(), spans[1]);
  EXPECT_EQ(statistics.at("minimum").get<double>(), spans[0]);
  EXPECT_EQ(statistics.at("maximum").get<double>(), spans[2]);
  EXPECT_TRUE(statistics.at("standard_deviation").is_number());
  expect_totals_of_the_run(report.at("totals"));
  // The report's digest is the first counted pass's, the screenshot the last pass's.
  EXPECT_EQ(report.at("drawing").at("digest"), screenshot_digest());

  EXPECT_THAT(testing::without_warnings(result.standard_error),
              ::testing::MatchesRegex("[0-9]+\\.[0-9]{4} s \\(median; too few runs for a 95 % "
                                      "interval, which takes 6\\), min [0-9]+\\.[0-9]{4} s, max "
                                      "[0-9]+\\.[0-9]{4} s, 3 runs\n"));
  char median[32];
  std::snprintf(median, sizeof median, "%.4f s ", spans[1]);
  EXPECT_TRUE(result.standard_error.starts_with(median)) << result.standard_error;
}

TEST_F(ReportTest, RunEndingInAnErrorReportWritesNoReport) {
  // Standard output is a file: the terminal display cannot come up, error 5, in the first of
  // the passes asked for.
  const testing::ProgramResult result =
      testing::run_quorlane({"--display=terminal", "--runs=2", "--report=" + report_path_});
  EXPECT_EQ(result.exit_status, ExitStatus::error_report.code());
  EXPECT_TRUE(testing::is_report_of(result.standard_output, "Illegal function call"))
      << "one error report and nothing more: " << result.standard_output;
  EXPECT_FALSE(std::filesystem::exists(report_path_));
  const auto folder = std::filesystem::path(report_path_).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_FALSE(entry.path().string().starts_with(report_path_)) << entry.path();
  }
}

}  // namespace
}  // namespace quorlane
