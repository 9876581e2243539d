// The schema in the repository and the reader judge reports alike: one table of reports, each
// changed from a written one in one value that the reader reads, run through both.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "benchmark/named_totals.h"
#include "report/report_file.h"
#include "report/report_reader.h"
#include "support/process_helpers.h"
#include "support/report_schema.h"

namespace quorlane {
namespace {

using Json = nlohmann::json;

// A report as the program writes it, of five passes: the fixture in the format written, a
// total that has entered since it was made counted as none.
Json written_report() {
  Json report = Json::parse(
      testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/fast.json"));
  report["format"] = report_format;
  for (const NamedTotal& total : named_totals) {
    if (!report["totals"].contains(total.name)) report["totals"][std::string(total.name)] = 0;
  }
  return report;
}

// Puts one span into the third of the five passes and leaves the list and its count alone. dump()
// writes digits that read back as the same double, so a value on the edge of the range is judged
// as that value and not as a neighbour.
std::string with_pass(double seconds) {
  Json report = written_report();
  report["passes"][2]["monotonic_seconds"] = seconds;
  return report.dump();
}

std::string changed(const std::function<void(Json&)>& change) {
  Json report = written_report();
  change(report);
  return report.dump();
}

// The report with the number at `pointer` spelt as `spelling`, which the JSON library would
// write otherwise.
std::string with_number_spelt(const std::string& pointer, std::string_view spelling) {
  std::string text = changed([&](Json& r) { r[Json::json_pointer(pointer)] = "@"; });
  return text.replace(text.find("\"@\""), 3, spelling);
}

// The report as a run of `copies` copies at once writes it, the copy alone's passes its own.
std::string with_jobs(int copies) {
  return changed([copies](Json& report) {
    const Json interval = {{"low", 1.1}, {"high", 1.3}, {"confidence", 0.95}};
    const Json figures = {{"median_seconds", 1.2},
                          {"median_interval", nullptr},
                          {"points_per_second", 6.0e7},
                          {"points_per_second_interval", nullptr}};
    Json alone = figures;
    alone["processor"] = 0;
    Json together = figures;
    together["slowest_copy"] = 2;
    together["median_interval"] = interval;
    together["copies"] = Json::array();
    for (int copy = 1; copy <= 2; ++copy) {
      together["copies"].push_back(
          {{"copy", copy}, {"processor", copy - 1}, {"monotonic_seconds", {1.2, 1.21}}});
    }
    report["jobs"] = {{"copies", copies},
                      {"alone", alone},
                      {"together", together},
                      {"scaling",
                       {{"multiple", 1.98},
                        {"multiple_interval", nullptr},
                        {"share_of_linear", 0.99},
                        {"share_of_linear_interval", nullptr}}}};
  });
}

// Keeps the list and run.passes in agreement, so that the number of passes is the only thing left
// to refuse: with_passes(0) gives an empty list and a count of 0.
std::string with_passes(std::size_t count) {
  return changed([count](Json& report) {
    // A copy, not a reference: the next line replaces the array this pass lives in.
    const Json pass = report["passes"][0];
    report["passes"] = Json::array();
    for (std::size_t i = 0; i < count; ++i)
      report["passes"].push_back(pass);
    report["run"]["passes"] = count;
  });
}

// What the schema cannot say: that run.passes counts the list passes (the reader refuses a
// report where it does not; the schema's description says so), and, to a validator that takes
// 6.0 for the whole number 6 as JSON Schema does, that a whole number is written without a
// fraction. valijson with strong types, as the tests run it, tells 6.0 from 6 as the reader does.
TEST(ReportAgreementTest, TheSchemaAndTheReaderRefuseTheSameReports) {
  const struct {
    const char* name;
    std::string text;
    bool refused;
  } cases[] = {
      {"as_written", written_report().dump(), false},
      {"shortest_pass", with_pass(shortest_pass_seconds), false},
      {"longest_pass", with_pass(longest_pass_seconds), false},
      {"whole_seconds", with_pass(2), false},
      {"most_passes", with_passes(most_report_passes), false},
      {"count_of_minus_0", with_number_spelt("/totals/points_inside", "-0"), false},
      {"jobs", with_jobs(2), false},
      {"pass_of_0", with_pass(0), true},
      {"negative_pass", with_pass(-1.2), true},
      {"smallest_double", with_pass(5e-324), true},
      {"under_a_millisecond", with_pass(0.000999), true},
      {"over_a_day", with_pass(86400.5), true},
      {"pass_of_1e300", with_pass(1e300), true},
      {"largest_double", with_pass(1.7976931348623157e308), true},
      {"pass_as_text", changed([](Json& r) { r["passes"][1]["monotonic_seconds"] = "1.19"; }),
       true},
      {"pass_as_null", changed([](Json& r) { r["passes"][1]["monotonic_seconds"] = nullptr; }),
       true},
      {"no_passes", with_passes(0), true},
      {"too_many_passes", with_passes(most_report_passes + 1), true},
      {"passes_not_a_list", changed([](Json& r) { r["passes"] = 1.2; }), true},
      {"counted_passes_as_text", changed([](Json& r) { r["run"]["passes"] = "5"; }), true},
      {"counted_passes_as_real", changed([](Json& r) { r["run"]["passes"] = 5.5; }), true},
      {"negative_total", changed([](Json& r) { r["totals"]["viewports"] = -72000; }), true},
      {"total_as_real", changed([](Json& r) { r["totals"]["random_draws"] = 478638398.5; }), true},
      {"total_missing", changed([](Json& r) { r["totals"].erase("points_plotted"); }), true},
      {"short_digest", changed([](Json& r) { r["drawing"]["digest"] = "sha256:00"; }), true},
      {"upper_case_digest",
       changed([](Json& r) { r["drawing"]["digest"] = "sha256:" + std::string(64, 'E'); }), true},
      {"digest_missing", changed([](Json& r) { r["drawing"].erase("digest"); }), true},
      {"processor_as_number", changed([](Json& r) { r["host"]["processor_model"] = 9000; }), true},
      {"empty_processor", changed([](Json& r) { r["host"]["processor_model"] = ""; }), true},
      {"format_after", changed([](Json& r) { r["format"] = report_format + 1; }), true},
      {"format_spelt_real", with_number_spelt("/format", std::to_string(report_format) + ".0"),
       true},
      {"counted_passes_spelt_real", with_number_spelt("/run/passes", "5.0"), true},
      {"total_spelt_real", with_number_spelt("/totals/viewports", "72000.0"), true},
      {"total_spelt_exponent", with_number_spelt("/totals/viewports", "72e3"), true},
      {"total_of_2_to_64", with_number_spelt("/totals/viewports", "18446744073709551616"), true},
      {"jobs_beyond_the_reader", with_jobs(4097), true},
      {"another_program", changed([](Json& r) { r["program"]["name"] = "hyperfine"; }), true},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> problems = testing::report_schema_problems(Json::parse(c.text));
    std::string reason;
    const bool read = read_report(c.text, reason).has_value();
    EXPECT_EQ(!problems.empty(), c.refused)
        << c.name << ": the schema says " << ::testing::PrintToString(problems);
    EXPECT_EQ(!read, c.refused) << c.name << ": the reader says '" << reason << "'";
  }

  // Where the schema cannot tell, the reader does.
  const std::string miscounted = changed([](Json& r) { r["run"]["passes"] = 7; });
  EXPECT_EQ(testing::report_schema_problems(Json::parse(miscounted)), std::vector<std::string>{});
  std::string reason;
  EXPECT_FALSE(read_report(miscounted, reason).has_value());
  EXPECT_EQ(reason, "is not a whole report of format " + std::to_string(report_format) +
                        ": run.passes is not 5, the number of passes");
}

}  // namespace
}  // namespace quorlane
