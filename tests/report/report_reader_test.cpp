// Reports read back: the fixtures of both formats, and the reason given for each kind of text
// that is not a report this build reads. What the writer writes is read back in
// tests/e2e/compare_test.cpp, from a real run.
#include "report/report_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

using Json = nlohmann::json;

const RunTotals work_totals{72'000, 13'612'687, 478'638'398, 72'000'000, 26'863'832};
const std::string work_digest =
    "sha256:4f89887e91b286af0b2a655ada0b10f368e39fad8713fbc288357c6e97eccc23";

ReadReport read_fixture(const std::string& name) {
  std::string reason;
  const std::optional<ReadReport> report = read_report(
      testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/" + name),
      reason);
  EXPECT_TRUE(report.has_value()) << name << ": " << reason;
  return report.value_or(ReadReport{});
}

void expect_work(const ReadReport& report) {
  EXPECT_EQ(report.totals.viewports, work_totals.viewports);
  EXPECT_EQ(report.totals.viewport_attempts, work_totals.viewport_attempts);
  EXPECT_EQ(report.totals.random_draws, work_totals.random_draws);
  EXPECT_EQ(report.totals.points_plotted, work_totals.points_plotted);
  EXPECT_EQ(report.totals.points_inside, work_totals.points_inside);
  EXPECT_EQ(report.drawing_digest, work_digest);
}

TEST(ReportReaderTest, ReadsEachPassOfFormat2AndTheOneOfFormat1) {
  const ReadReport passes = read_fixture("fast.json");
  EXPECT_EQ(passes.format, 2);
  EXPECT_EQ(passes.pass_seconds, (std::vector<double>{1.20, 1.19, 1.21, 1.20, 1.22}));
  EXPECT_EQ(passes.processor_model, "Fast Machine 9000");
  expect_work(passes);

  const ReadReport one = read_fixture("format_1.json");
  EXPECT_EQ(one.format, 1);
  EXPECT_EQ(one.pass_seconds, std::vector<double>{0.96});
  EXPECT_EQ(one.processor_model, "AMD EPYC");
  expect_work(one);
}

// A small report of format 2 with what a comparison needs, changed by each case.
Json small_report() {
  return Json::parse(R"({
    "format": 2, "program": {"name": "quorlane", "version": "0.1.0"}, "run": {"passes": 2},
    "passes": [{"monotonic_seconds": 1.25}, {"monotonic_seconds": 1.5}],
    "totals": {"viewports": 72000, "viewport_attempts": 13612687, "random_draws": 478638398,
               "points_plotted": 72000000, "points_inside": 26863832},
    "drawing": {"digest": "sha256:4f89887e91b286af0b2a655ada0b10f368e39fad8713fbc288357c6e97eccc23"}})");
}

TEST(ReportReaderTest, SaysWhyATextIsNotAReportItReads) {
  const std::string incomplete = "is not a whole report of format 2: ";
  // "formats 1 and 2", "formats 1 to 3": from the first format to the one written.
  const std::string formats_read = "formats 1" +
                                   std::string(report_format == 2 ? " and " : " to ") +
                                   std::to_string(report_format);
  const struct {
    const char* name;
    std::function<void(Json&)> change;
    std::string reason;
  } cases[] = {
      {"not_an_object", [](Json& report) { report = Json::array({1}); },
       "is not a quorlane report"},
      {"another_program", [](Json& report) { report["program"]["name"] = "hyperfine"; },
       "is not a quorlane report"},
      {"format_as_text", [](Json& report) { report["format"] = "2"; }, "is not a quorlane report"},
      {"format_0", [](Json& report) { report["format"] = 0; },
       "is a report of format 0, which this quorlane does not read (it reads " + formats_read +
           ")"},
      {"format_1_without_its_result", [](Json& report) { report["format"] = 1; },
       "is not a whole report of format 1: result.monotonic_seconds is not a number of seconds "
       "from 0.001 to 86400"},
      {"no_passes", [](Json& report) { report["passes"] = Json::array(); },
       incomplete + "passes is not a list of 1 to 1000 passes"},
      {"passes_not_a_list", [](Json& report) { report["passes"] = 1.25; },
       incomplete + "passes is not a list of 1 to 1000 passes"},
      {"negative_pass", [](Json& report) { report["passes"][1]["monotonic_seconds"] = -1.5; },
       incomplete + "passes[1].monotonic_seconds is not a number of seconds from 0.001 to 86400"},
      {"pass_as_text", [](Json& report) { report["passes"][0]["monotonic_seconds"] = "1.25"; },
       incomplete + "passes[0].monotonic_seconds is not a number of seconds from 0.001 to 86400"},
      {"total_missing", [](Json& report) { report["totals"].erase("random_draws"); },
       incomplete + "totals.random_draws is not a whole number"},
      {"total_negative", [](Json& report) { report["totals"]["viewports"] = -72000; },
       incomplete + "totals.viewports is not a whole number"},
      {"total_fraction", [](Json& report) { report["totals"]["points_inside"] = 0.5; },
       incomplete + "totals.points_inside is not a whole number"},
      {"no_digest", [](Json& report) { report["drawing"] = Json::object(); },
       incomplete + "drawing.digest is not a digest (sha256: and 64 hexadecimal digits)"},
      {"pass_of_1e300", [](Json& report) { report["passes"][0]["monotonic_seconds"] = 1e300; },
       incomplete + "passes[0].monotonic_seconds is not a number of seconds from 0.001 to 86400"},
      {"processor_as_number", [](Json& report) { report["host"]["processor_model"] = 9000; },
       incomplete + "host.processor_model is not a text"},
  };
  for (const auto& c : cases) {
    Json report = small_report();
    c.change(report);
    std::string reason;
    EXPECT_FALSE(read_report(report.dump(), reason).has_value()) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }

  std::string reason;
  EXPECT_FALSE(read_report("{\"format\": 2,", reason).has_value());
  EXPECT_EQ(reason, "is not JSON (at byte 14)");
  EXPECT_FALSE(read_report(R"({"passes": [{"monotonic_seconds": 1e999}]})", reason));
  EXPECT_EQ(reason, "is not JSON that can be read (a number out of range)");
  EXPECT_FALSE(read_report("", reason).has_value());
  EXPECT_EQ(reason, "is not JSON (at byte 1)");
  EXPECT_TRUE(read_report(small_report().dump(), reason).has_value()) << reason;
}

// What the JSON library reads leniently is refused: a value followed by more (behind a NUL
// byte, which the library takes for the end), a key given twice (it would keep the last), and
// values nested deeper than a report can, however much of them there is.
TEST(ReportReaderTest, RefusesWhatTheLibraryWouldLetThrough) {
  const std::string report = small_report().dump();
  const auto nested = [&report](int levels) {
    return report.substr(0, report.size() - 1) + ", \"deep\": " + std::string(levels, '[') +
           std::string(levels, ']') + "}";
  };
  const std::string twice = "is not JSON that can be read (an object gives a key twice)";
  const std::string too_deep = "is not JSON that can be read (nested more than 16 deep)";
  const struct {
    const char* name;
    std::string text;
    std::string reason;
  } cases[] = {
      {"nul_and_garbage", report + std::string("\0garbage", 8),
       "is not JSON (at byte " + std::to_string(report.size() + 1) + ")"},
      {"a_second_value", report + " {}",
       "is not JSON (at byte " + std::to_string(report.size() + 2) + ")"},
      {"a_key_twice", "{\"format\": 3, " + report.substr(1), twice},
      {"a_pass_twice",
       R"({"format": 2, "program": {"name": "quorlane"}, "run": {"passes": 1},
           "passes": [{"monotonic_seconds": 1.0, "monotonic_seconds": 1000}]})",
       twice},
      {"17_levels", nested(16), too_deep},
      {"megabytes_of_brackets", std::string(std::size_t{4} << 20, '['), too_deep},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(read_report(c.text, reason).has_value()) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
  std::string reason;
  EXPECT_TRUE(read_report(nested(15), reason).has_value()) << reason;
}

}  // namespace
}  // namespace quorlane
