// The --report file of a real run: it parses, holds every field, and its totals and digest
// agree with the run's own output.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/files/report_file.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

TEST(ReportTest, CompleteRunReportAgreesWithTheRun) {
  const std::string report_path = testing::temporary_path("report.json");
  const std::string screenshot_path = testing::temporary_path("frame.png");
  const testing::ProgramResult run = testing::run_quorlane(
      {"--display=none", "--report=" + report_path, "--screenshot=" + screenshot_path});
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  const nlohmann::json report = nlohmann::json::parse(testing::read_file(report_path));

  EXPECT_EQ(report.at("format"), 1);
  EXPECT_EQ(report.at("program").at("version"), QUORLANE_VERSION);
  const auto& result = report.at("result");
  const std::string printed = "Result: " + result.at("text").get<std::string>() + " \r\n";
  EXPECT_TRUE(run.standard_output.ends_with(printed)) << printed;
  EXPECT_TRUE(result.at("seconds").is_number_float());
  EXPECT_GT(result.at("monotonic_seconds").get<double>(), 0.0);
  // The two clocks measure the same span; the clock readings are singles in hundredths.
  EXPECT_NEAR(result.at("monotonic_seconds").get<double>(), result.at("seconds").get<double>(),
              0.05);
  EXPECT_NEAR(result.at("ns_per_point").get<double>(),
              result.at("monotonic_seconds").get<double>() * 1e9 / 72e6, 1e-6);

  const auto& totals = report.at("totals");
  EXPECT_EQ(totals.at("viewports"), 72'000);
  EXPECT_EQ(totals.at("viewport_attempts"), 13'612'687);
  EXPECT_EQ(totals.at("random_draws"), 478'638'398);
  EXPECT_EQ(totals.at("points_plotted"), 72'000'000);
  const auto inside = totals.at("points_inside").get<std::uint64_t>();
  EXPECT_GT(inside, 1'000'000u);
  EXPECT_LT(inside, 72'000'000u);

  const std::vector<std::uint8_t> pixels = testing::read_png(screenshot_path).pixels;
  ASSERT_EQ(pixels.size(), video_size);
  EXPECT_EQ(report.at("drawing").at("digest"),
            drawing_digest(pixels.data() + drawing_offset, drawing_size));
  EXPECT_EQ(report.at("display"), "none");
  const auto& host = report.at("host");
  for (const char* key :
       {"processor_model", "operating_system", "kernel", "compiler", "build_type"}) {
    EXPECT_TRUE(host.at(key).is_string() && !host.at(key).get<std::string>().empty()) << key;
  }
  EXPECT_GT(host.at("processor_count").get<int>(), 0);
  std::filesystem::remove(report_path);
  std::filesystem::remove(screenshot_path);
}

TEST(ReportTest, RunEndingInAnErrorReportWritesNoReport) {
  const std::string report_path = testing::temporary_path("report.json");
  // Standard output is a file: the terminal display cannot come up, error 5.
  const testing::ProgramResult run =
      testing::run_quorlane({"--display=terminal", "--report=" + report_path});
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_FALSE(std::filesystem::exists(report_path));
  const auto folder = std::filesystem::path(report_path).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_FALSE(entry.path().string().starts_with(report_path)) << entry.path();
  }
}

}  // namespace
}  // namespace quorlane
