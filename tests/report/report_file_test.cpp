// The report: its JSON read back field by field, the drawing's digest, and the file written
// whole or not at all.
#include "report/report_file.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files/report_output.h"
#include "platform/process/arithmetic.h"
#include "report/report_reader.h"
#include "report/run_conditions.h"
#include "support/process_helpers.h"
#include "support/report_schema.h"

namespace quorlane {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Follows a report from the struct to the disk: a sample RunReport is turned into text by
// report_json, parsed back and compared, held against the schema, given to the reader, and at last
// written by write_report_file. Tests copy the one sample and change what they are about, so
// altering it moves the numbers that several of them expect. JSON is parsed into the ordered kind,
// which keeps the keys as written. The file tests work in a folder made anew for each, and
// attempts that give up privileges or limit file sizes run in a child process.
ReportedPass sample_pass(double monotonic_seconds, std::string text, double seconds) {
  ReportedPass pass;
  pass.result.monotonic_seconds = monotonic_seconds;
  pass.result.text = std::move(text);
  pass.result.seconds = seconds;
  // The user time follows the span, so passes of different spans have different user times and a
  // pass written in another's place shows. The other figures are the same for all passes, and the
  // tests compare those with literals.
  pass.usage = PassUsage{.user_seconds = monotonic_seconds * 0.75,
                         .system_seconds = 0.125,
                         .involuntary_context_switches = 17,
                         .steal_seconds = 0.5};
  return pass;
}

// A run as the options and the host leave it, but for what each test sets.
ReportedRun sample_run(int passes, std::string display, std::optional<std::string> form,
                       std::optional<int> scale, bool output_is_terminal) {
  // The precision, the precision reached and the load average start untold, so a test that takes
  // this run as it is gets null for all three in the report.
  return {.passes = passes,
          .warmup_passes = 1,
          .display = std::move(display),
          .terminal_graphics = std::move(form),
          .scale = scale,
          .output_is_terminal = output_is_terminal,
          .label = "alpha",
          .complete = true,
          .automatic = false,
          .precision = std::nullopt,
          .precision_reached = std::nullopt,
          .load_average = std::nullopt};
}

// The full case: nearly every optional value is told, and figures that could be mistaken for one
// another differ. Tests of unknown values start here and reset what they need.
RunReport sample_report() {
  RunReport report;
  report.version = "0.1.0";
  report.started_at = "2026-12-24T06:40:00Z";
  report.run = sample_run(3, "terminal", "sixel", std::nullopt, true);
  report.run.complete = false;
  report.run.automatic = true;
  report.run.precision = 0.01;
  report.run.precision_reached = 0.0125;
  report.run.load_average = 0.5;
  // The median pass stands first, not in the middle, so a writer that took the middle element
  // without sorting would give 12.5. The first pass is also the one whose span and printed seconds
  // differ, which keeps the two series apart.
  report.passes = {sample_pass(12.339871234567891, " 12.33984375", 12.33984375),
                   sample_pass(12.5, " 12.5", 12.5), sample_pass(12.25, " 12.25", 12.25)};
  // Two sittings, the second stopped after one pass.
  report.sittings = {
      {.started_at = "2026-12-24T06:40:00Z",
       .load_average = 0.5,
       .passes = 2,
       .usage =
           ProcessUsage{
               .user_seconds = 24.75, .system_seconds = 0.0625, .max_resident_bytes = 9'437'184}},
      {.started_at = "2026-12-24T06:40:26Z",
       .load_average = std::nullopt,
       .passes = 1,
       .usage = ProcessUsage{
           .user_seconds = 12.5, .system_seconds = 0.03125, .max_resident_bytes = 5'000'000'000}}};
  // Each total differs, and points_plotted needs more than 32 bits.
  std::uint64_t count = 72'000;
  // The sum is raised before it is stored, so the first total is 72,000 + 13,612,687 = 13,684,687
  // and each later one is larger by the same step. Going through the table gives a newly added
  // total a value of its own without a change here.
  for (const NamedTotal& total : named_totals)
    report.totals.*total.member = count += 13'612'687;
  // Set after the loop, which would otherwise overwrite it.
  report.totals.points_plotted = 5'000'000'001;
  report.drawing_digest = "sha256:" + std::string(64, 'e');
  report.build = {.version = "0.1.0",
                  .revision = "f99a4731add3",
                  .compiler = "GCC 12.2.0",
                  .build_type = "Release",
                  .compiler_flags = "-O2 -DNDEBUG"};
  // These values go by position, so their order must follow the order of the host's members. The
  // user agent is not given and stays unset, as in a native report.
  report.host = {"AMD EPYC 7B13 64-Core Processor",
                 16,
                 "Debian GNU/Linux 12 (bookworm)",
                 "6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01) x86_64",
                 3400.0,
                 "performance",
                 25'000'000'000};
  // The quotes in the second message make the writer escape them.
  report.warnings = {{"preempted", "pass 2 was pre-empted"}, {"high_load", "a \"busy\" host"}};
  return report;
}

// Gives the keys in the order of the text, because the ordered JSON type keeps it. With the
// library's default type they would come out sorted, and the comparisons of layout would say
// nothing about the writer.
std::vector<std::string> keys_of(const json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items())
    keys.push_back(key);
  return keys;
}

// The type is checked first because get would throw on another type. A fatal check in a helper
// leaves the helper alone, so the calling test goes on to its next field.
void expect_string(const json& value, std::string_view expected) {
  ASSERT_TRUE(value.is_string()) << value;
  EXPECT_EQ(value.get<std::string>(), expected);
}

// Tells how the number is spelt as well as its value: 3 parses as unsigned, while 3.0 parses as a
// real and -3 as a signed number, and both fail here.
void expect_unsigned(const json& value, std::uint64_t expected) {
  ASSERT_TRUE(value.is_number_unsigned()) << value;
  EXPECT_EQ(value.get<std::uint64_t>(), expected);
}

// Takes a whole number too, so 12.5 and a value written without a fraction both pass the check of
// type.
void expect_double(const json& value, double expected) {
  ASSERT_TRUE(value.is_number()) << value;
  EXPECT_EQ(value.get<double>(), expected);  // exactly: the text reads back as the same double
}

// The order counts, as these are compared with keys_of. Both series must have the same keys.
const std::vector<std::string> statistics_keys = {
    "mean",    "standard_deviation", "median", "median_absolute_deviation", "minimum",
    "maximum", "median_interval"};

// The lists of keys are complete, so a field added to the writer, taken out of it or moved fails
// here until the list is changed with it.
TEST(ReportJsonTest, HoldsEveryFieldWithItsTypeAndValue) {
  const RunReport report = sample_report();
  const json parsed = json::parse(report_json(report));

  // The layout documented in the header, in that order, not sorted.
  EXPECT_EQ(keys_of(parsed),
            (std::vector<std::string>{"format", "program", "started_at", "run", "passes",
                                      "sittings", "statistics", "ns_per_point", "totals", "drawing",
                                      "build", "host", "warnings"}));
  expect_unsigned(parsed["format"], report_format);

  EXPECT_EQ(keys_of(parsed["program"]), (std::vector<std::string>{"name", "version"}));
  expect_string(parsed["program"]["name"], "quorlane");
  expect_string(parsed["program"]["version"], "0.1.0");
  expect_string(parsed["started_at"], "2026-12-24T06:40:00Z");

  const json& run = parsed["run"];
  EXPECT_EQ(keys_of(run), (std::vector<std::string>{
                              "passes", "warmup_passes", "display", "terminal_graphics", "scale",
                              "output_is_terminal", "label", "complete", "automatic", "precision",
                              "precision_reached", "load_average"}));
  expect_unsigned(run["passes"], 3);
  expect_unsigned(run["warmup_passes"], 1);
  expect_string(run["display"], "terminal");
  expect_string(run["terminal_graphics"], "sixel");
  // A scale that was not set keeps its key, with null as its value.
  EXPECT_TRUE(run["scale"].is_null());
  EXPECT_EQ(run["output_is_terminal"], true);
  expect_string(run["label"], "alpha");
  EXPECT_EQ(run["complete"], false);
  EXPECT_EQ(run["automatic"], true);
  expect_double(run["precision"], 0.01);
  expect_double(run["precision_reached"], 0.0125);
  expect_double(run["load_average"], 0.5);

  const json& passes = parsed["passes"];
  // Fatal, so that the index below stays within the sample's own passes.
  ASSERT_EQ(passes.size(), 3u);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    EXPECT_EQ(keys_of(passes[i]),
              (std::vector<std::string>{"monotonic_seconds", "result", "cpu_seconds",
                                        "involuntary_context_switches", "steal_seconds"}));
    EXPECT_EQ(keys_of(passes[i]["result"]), (std::vector<std::string>{"text", "seconds"}));
    EXPECT_EQ(keys_of(passes[i]["cpu_seconds"]), (std::vector<std::string>{"user", "system"}));
    const ReportedPass& pass = report.passes[i];
    expect_double(passes[i]["monotonic_seconds"], pass.result.monotonic_seconds);
    expect_string(passes[i]["result"]["text"], pass.result.text);
    expect_double(passes[i]["result"]["seconds"], pass.result.seconds);
    expect_double(passes[i]["cpu_seconds"]["user"], pass.usage->user_seconds);
    expect_double(passes[i]["cpu_seconds"]["system"], 0.125);
    expect_unsigned(passes[i]["involuntary_context_switches"], 17);
    expect_double(passes[i]["steal_seconds"], 0.5);
  }

  const json& sittings = parsed["sittings"];
  ASSERT_EQ(sittings.size(), 2u);
  for (std::size_t i = 0; i < sittings.size(); ++i) {
    const ReportedSitting& sitting = report.sittings[i];
    EXPECT_EQ(keys_of(sittings[i]),
              (std::vector<std::string>{"started_at", "load_average", "passes", "cpu_seconds",
                                        "max_resident_bytes"}));
    expect_string(sittings[i]["started_at"], sitting.started_at);
    expect_unsigned(sittings[i]["passes"], static_cast<std::uint64_t>(sitting.passes));
    expect_double(sittings[i]["cpu_seconds"]["user"], sitting.usage->user_seconds);
    expect_double(sittings[i]["cpu_seconds"]["system"], sitting.usage->system_seconds);
    // The second sitting's 5,000,000,000 bytes do not fit in 32 bits, so a narrower count on the
    // way to the text would show.
    expect_unsigned(sittings[i]["max_resident_bytes"], sitting.usage->max_resident_bytes);
  }
  // Compared outside the loop because the sittings differ in kind here: the first tells its load
  // and the second does not.
  expect_double(sittings[0]["load_average"], 0.5);
  EXPECT_TRUE(sittings[1]["load_average"].is_null());

  EXPECT_EQ(keys_of(parsed["statistics"]),
            (std::vector<std::string>{"monotonic_seconds", "result_seconds"}));
  // The two series share the values 12.25 and 12.5 and differ in the third, so exchanging them
  // shows in the median.
  const json& monotonic = parsed["statistics"]["monotonic_seconds"];
  const json& result = parsed["statistics"]["result_seconds"];
  EXPECT_EQ(keys_of(monotonic), statistics_keys);
  EXPECT_EQ(keys_of(result), statistics_keys);
  // 12.25, 12.339871..., 12.5 and 12.25, 12.33984375, 12.5.
  expect_double(monotonic["median"], 12.339871234567891);
  expect_double(monotonic["minimum"], 12.25);
  expect_double(monotonic["maximum"], 12.5);
  expect_double(result["median"], 12.33984375);
  // The distances from the median 12.33984375 are 0.08984375, 0 and 0.16015625, whose median is
  // the first. These values are exact in binary, so the comparison can be exact.
  expect_double(result["median_absolute_deviation"], 12.33984375 - 12.25);
  // The sum may round differently with the order of the additions, so the mean is given a small
  // tolerance.
  EXPECT_NEAR(result["mean"].get<double>(), (12.25 + 12.33984375 + 12.5) / 3, 1e-12);
  ASSERT_TRUE(result["standard_deviation"].is_number_float());
  // The divisor is n - 1: the squared distances from the mean 12.36328125 add up to about
  // 0.032074, half of which has the root 0.12664. Dividing by 3 would give about 0.1034.
  EXPECT_NEAR(result["standard_deviation"].get<double>(), 0.12663722716755724, 1e-12);
  // The median span per plotted point.
  expect_double(parsed["ns_per_point"], 12.339871234567891 * 1e9 / 5'000'000'001.0);

  // Every total of the table, in its order, each with the pass's count.
  const json& totals = parsed["totals"];
  // Taken from the table and not spelt out, so that this test follows named_totals when a total is
  // added or moved.
  std::vector<std::string> total_names;
  for (const NamedTotal& total : named_totals)
    total_names.emplace_back(total.name);
  EXPECT_EQ(keys_of(totals), total_names);
  for (const NamedTotal& total : named_totals)
    expect_unsigned(totals[std::string(total.name)], report.totals.*total.member);

  // The sample sets the digest alone; the rows are the writer's own text.
  EXPECT_EQ(keys_of(parsed["drawing"]), (std::vector<std::string>{"rows", "digest"}));
  expect_string(parsed["drawing"]["rows"], "40-199");
  expect_string(parsed["drawing"]["digest"], report.drawing_digest);

  const json& build = parsed["build"];
  EXPECT_EQ(keys_of(build), (std::vector<std::string>{"version", "revision", "compiler",
                                                      "build_type", "compiler_flags"}));
  expect_string(build["version"], "0.1.0");
  expect_string(build["revision"], "f99a4731add3");
  expect_string(build["compiler"], "GCC 12.2.0");
  expect_string(build["build_type"], "Release");
  expect_string(build["compiler_flags"], "-O2 -DNDEBUG");

  const json& host = parsed["host"];
  EXPECT_EQ(keys_of(host), (std::vector<std::string>{
                               "processor_model", "processor_count", "operating_system", "kernel",
                               "processor_max_mhz", "frequency_governor", "memory_bytes"}));
  expect_string(host["processor_model"], report.host.processor_model);
  expect_unsigned(host["processor_count"], 16);
  expect_string(host["operating_system"], report.host.operating_system);
  expect_string(host["kernel"], report.host.kernel);
  expect_double(host["processor_max_mhz"], 3400.0);
  expect_string(host["frequency_governor"], "performance");
  expect_unsigned(host["memory_bytes"], 25'000'000'000);

  // Objects of the ordered type are equal only if their keys stand in the same order, so this
  // checks the order of code and message along with the escaped quotes.
  EXPECT_EQ(parsed["warnings"],
            json::parse(R"([{"code": "preempted", "message": "pass 2 was pre-empted"},
                            {"code": "high_load", "message": "a \"busy\" host"}])"));
}

// What cannot be known is null, not made up: a single pass has no standard deviation, a build
// from outside a checkout no revision, a virtual machine no frequency.
TEST(ReportJsonTest, WritesNullForWhatIsUnknown) {
  RunReport report = sample_report();
  // Replaces the run as a whole, which also drops the sample's precision, precision reached and
  // load average. The nulls expected for them below rest on this.
  report.run = sample_run(1, "window", std::nullopt, 3, false);
  report.passes = {sample_pass(1.5, " 1.5", 1.5)};
  // Only this one figure of the usage is untold; the CPU seconds stay. Resetting the whole usage
  // is another case, in which keys are left out.
  report.passes[0].usage->steal_seconds.reset();
  report.warnings.clear();
  report.build.revision.reset();
  report.host.processor_max_mhz.reset();
  report.host.frequency_governor.reset();
  report.host.memory_bytes.reset();
  const json parsed = json::parse(report_json(report));
  EXPECT_TRUE(parsed["run"]["terminal_graphics"].is_null());
  expect_unsigned(parsed["run"]["scale"], 3);
  // Both series come from the one pass, whose span and printed seconds are both 1.5, so the same
  // expectations serve for each.
  for (const char* series : {"monotonic_seconds", "result_seconds"}) {
    const json& statistics = parsed["statistics"][series];
    EXPECT_TRUE(statistics["standard_deviation"].is_null()) << series;
    for (const char* key : {"mean", "median", "minimum", "maximum"})
      expect_double(statistics[key], 1.5);
    // A single value lies at no distance from its own median, so this is a known 0, unlike the
    // standard deviation, which would divide by n - 1 = 0.
    expect_double(statistics["median_absolute_deviation"], 0.0);
    EXPECT_TRUE(statistics["median_interval"].is_null()) << series;
  }
  for (const char* key : {"precision", "precision_reached", "load_average"})
    EXPECT_TRUE(parsed["run"][key].is_null()) << key;
  EXPECT_TRUE(parsed["passes"][0]["steal_seconds"].is_null());
  // No warnings is a known fact and is written as an empty list, not as null.
  EXPECT_EQ(parsed["warnings"], json::array());
  EXPECT_TRUE(parsed["build"]["revision"].is_null());
  for (const char* key : {"processor_max_mhz", "frequency_governor", "memory_bytes"})
    EXPECT_TRUE(parsed["host"][key].is_null()) << key;
}

// Six passes are the fewest with an interval: the smallest and the largest, at 0.95 or more.
TEST(ReportJsonTest, WritesTheMedianIntervalOfEachSeries) {
  // With n passes the range from smallest to largest misses the median with a chance of 2 / 2^n.
  // Five passes give 0.9375, short of 0.95, and six give 0.96875. The report states the level
  // asked for, 0.95, and not the one attained.
  RunReport report = sample_report();
  report.passes.clear();
  // Neither extreme stands first or last, so an interval taken from unsorted passes would be
  // wrong. The printed seconds are half the spans, which gives the second series an interval of
  // its own, 1.0 to 1.5.
  for (const double seconds : {2.5, 2.0, 2.25, 3.0, 2.125, 2.375})
    report.passes.push_back(sample_pass(seconds, " 1", seconds / 2));
  const json statistics = json::parse(report_json(report))["statistics"];
  EXPECT_EQ(statistics["monotonic_seconds"]["median_interval"],
            json::parse(R"({"low": 2.0, "high": 3.0, "confidence": 0.95})"));
  EXPECT_EQ(statistics["result_seconds"]["median_interval"],
            json::parse(R"({"low": 1.0, "high": 1.5, "confidence": 0.95})"));
}

TEST(ReportJsonTest, DerivesNanosecondsPerPointFromTheMedianSpan) {
  struct Case {
    std::vector<double> monotonic_seconds;
    std::uint64_t points_plotted;
    double ns_per_point;
  };
  // The third case sets the median apart from the mean: 3 s over 3,000,000,000 points is 1 ns,
  // where the mean would give over 11. The fourth has an even count, so the median is halfway
  // between 2 and 4, again 3 s. A span of 0 gives 0, not null.
  const Case cases[] = {
      {{12.0}, 72'000'000, 166.66666666666666},
      {{0.5}, 1, 5e8},
      {{3.0, 1.0, 100.0}, 3'000'000'000, 1.0},
      {{1.0, 2.0, 4.0, 8.0}, 3'000'000'000, 1.0},
      {{0.0}, 1'000, 0.0},
  };
  for (const Case& c : cases) {
    RunReport report = sample_report();
    // The sample's own passes must go first, or they would take part in the median.
    report.passes.clear();
    for (const double seconds : c.monotonic_seconds)
      report.passes.push_back(sample_pass(seconds, " 1", 1));
    report.totals.points_plotted = c.points_plotted;
    const json ns = json::parse(report_json(report))["ns_per_point"];
    // Checked before the value is taken, since get on a null would throw.
    ASSERT_TRUE(ns.is_number()) << c.monotonic_seconds.size() << " passes, " << c.points_plotted;
    EXPECT_DOUBLE_EQ(ns.get<double>(), c.ns_per_point);
  }

  RunReport none_plotted = sample_report();
  // With no points there is nothing to divide by, so the quotient is unknown and written as null.
  none_plotted.totals.points_plotted = 0;
  EXPECT_TRUE(json::parse(report_json(none_plotted))["ns_per_point"].is_null());
}

TEST(ReportJsonTest, TimestampIsUtcToTheSecond) {
  EXPECT_EQ(utc_timestamp(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(utc_timestamp(1'798'094'400), "2026-12-24T06:40:00Z");
  // The last second of a leap day in a year divisible by 400, where a calendar that skips all
  // century years would already be in March.
  EXPECT_EQ(utc_timestamp(951'868'799), "2000-02-29T23:59:59Z");
  // A time before the epoch must round down into the previous day, not towards zero.
  EXPECT_EQ(utc_timestamp(-1), "1969-12-31T23:59:59Z");
}

// The schema in the repository describes what the writer writes, and has teeth: a report that
// strays from the layout is refused.
std::vector<std::string> schema_problems(const json& report) {
  // The schema check takes the library's default JSON type, so the ordered one goes through its
  // text. The order of keys is lost on the way, and the schema is not asked about it.
  return testing::report_schema_problems(nlohmann::json::parse(report.dump()));
}

TEST(ReportSchemaTest, WrittenReportsConformAndStraysAreRefused) {
  const json written = json::parse(report_json(sample_report()));
  // Must hold before the strays mean anything: if the unchanged report were refused, each of them
  // would be refused as well, whatever its change.
  EXPECT_EQ(schema_problems(written), std::vector<std::string>{});

  // The nulls and the empty list must conform as well, or the schema would refuse reports from
  // machines that tell less.
  RunReport unknowns = sample_report();
  unknowns.run = sample_run(1, "window", std::nullopt, 8, false);
  unknowns.passes = {sample_pass(0.75, " .75", 0.75)};
  unknowns.passes[0].usage->steal_seconds.reset();
  unknowns.warnings.clear();
  unknowns.build.revision.reset();
  unknowns.host.processor_max_mhz.reset();
  unknowns.host.frequency_governor.reset();
  unknowns.host.memory_bytes.reset();
  unknowns.totals.points_plotted = 0;  // ns_per_point null
  EXPECT_EQ(schema_problems(json::parse(report_json(unknowns))), std::vector<std::string>{});

  // Each stray makes one change to a report that conforms, so its refusal can be laid to that
  // change. Together they cover missing and unknown keys, wrong types, values out of range and
  // words outside a fixed set.
  const struct {
    std::string_view name;
    std::function<void(json&)> stray;
  } strays[] = {
      {"format_1", [](json& r) { r["format"] = 1; }},
      {"no_statistics", [](json& r) { r.erase("statistics"); }},
      {"a_key_of_its_own", [](json& r) { r["run"]["colour"] = "blue"; }},
      {"no_passes", [](json& r) { r["passes"] = json::array(); }},
      {"runs_beyond_1000", [](json& r) { r["run"]["passes"] = 1001; }},
      {"deviation_as_text",
       [](json& r) { r["statistics"]["monotonic_seconds"]["standard_deviation"] = "0"; }},
      {"upper_case_digest",
       [](json& r) { r["drawing"]["digest"] = "sha256:" + std::string(64, 'E'); }},
      {"local_time", [](json& r) { r["started_at"] = "2026-12-24T07:40:00+01:00"; }},
      {"count_as_real", [](json& r) { r["totals"]["random_draws"] = 478638398.5; }},
      {"unknown_form", [](json& r) { r["run"]["terminal_graphics"] = "iterm"; }},
      {"unknown_warning", [](json& r) { r["warnings"][0]["code"] = "sunspots"; }},
      {"cpu_as_text", [](json& r) { r["passes"][0]["cpu_seconds"]["user"] = "1"; }},
      {"switches_as_real", [](json& r) { r["passes"][0]["involuntary_context_switches"] = 1.5; }},
      {"interval_of_other_confidence",
       [](json& r) {
         // The sample has three passes, too few for an interval, so this replaces a null. The
         // object has the right keys and types, and the confidence is all that sets it apart from
         // one the writer would give.
         r["statistics"]["monotonic_seconds"]["median_interval"] = {
             {"low", 1.0}, {"high", 2.0}, {"confidence", 0.9}};
       }},
  };
  for (const auto& s : strays) {
    json report = written;
    s.stray(report);
    // Asks only that something is refused, not for the wording, which belongs to the validator.
    EXPECT_FALSE(schema_problems(report).empty()) << s.name;
  }
}

// A user agent, which only the web module knows, closes the host; a native report has no key
// for it.
TEST(ReportJsonTest, WritesTheUserAgentOnlyWhereTheHostTellsOne) {
  RunReport report = sample_report();
  // The key must be absent, not null: this is checked on the sample before the user agent is set.
  EXPECT_FALSE(json::parse(report_json(report))["host"].contains("user_agent"));
  report.host.user_agent = "Mozilla/5.0 (X11; Linux x86_64)";
  const json written = json::parse(report_json(report));
  const std::vector<std::string> keys = keys_of(written["host"]);
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), "user_agent");
  expect_string(written["host"]["user_agent"], "Mozilla/5.0 (X11; Linux x86_64)");
  EXPECT_EQ(schema_problems(written), std::vector<std::string>{});
}

// A host that has no name of its own and reads no usage (the web module) leaves out the label,
// each pass's CPU seconds and context switches, and writes its steal as null: nothing made up.
// The other keys keep their places; the schema and the reader take what is left.
TEST(ReportJsonTest, LeavesOutWhatTheHostDoesNotRead) {
  RunReport report = sample_report();
  // Taken before anything is reset, so the expected keys are the native ones less the label, and
  // this test need not change when a field joins the run.
  const std::vector<std::string> native_run_keys = keys_of(json::parse(report_json(report))["run"]);
  // An untold label loses its key, unlike an untold scale or precision, which is written as null.
  report.run.label.reset();
  for (ReportedPass& pass : report.passes)
    pass.usage.reset();
  for (ReportedSitting& sitting : report.sittings)
    sitting.usage.reset();
  const std::string text = report_json(report);
  const json written = json::parse(text);

  std::vector<std::string> run_keys = native_run_keys;
  // Removes the one key and keeps the order of the rest, which the comparison below relies on.
  std::erase(run_keys, "label");
  EXPECT_EQ(keys_of(written["run"]), run_keys);
  for (const json& pass : written["passes"]) {
    EXPECT_EQ(keys_of(pass),
              (std::vector<std::string>{"monotonic_seconds", "result", "steal_seconds"}));
    // The usage as a whole is gone here, yet the steal time keeps its key, while the CPU seconds
    // and context switches lose theirs.
    EXPECT_TRUE(pass["steal_seconds"].is_null());
  }
  for (const json& sitting : written["sittings"])
    EXPECT_EQ(keys_of(sitting), (std::vector<std::string>{"started_at", "load_average", "passes"}));
  EXPECT_EQ(schema_problems(written), std::vector<std::string>{});

  std::string reason;
  // Reads the very text that was written, so writer and reader are shown to agree on which keys
  // may be absent.
  const std::optional<RunReport> read = read_report(text, reason);
  ASSERT_TRUE(read.has_value()) << reason;
  EXPECT_EQ(run_conditions(*read).label, std::nullopt);
  EXPECT_EQ(run_conditions(*read).complete, false);  // the sample's, still in its place
}

// Host text comes from files the program does not control: quotes, control characters and
// bytes that are not UTF-8 must still give a report that parses.
TEST(ReportJsonTest, KeepsAwkwardTextReadable) {
  RunReport report = sample_report();
  // The space after \x01 is needed: a hexadecimal escape runs on through all the hex digits that
  // follow, and c, a and f are such digits. The last two bytes are a valid UTF-8 letter and must
  // come back unchanged.
  report.host.kernel = "#1 \"SMP\" \\ tab\there\nline \x01 caf\xc3\xa9";
  // Neither byte can occur in UTF-8. Each is replaced by one U+FFFD, whose three bytes are ef bf
  // bd, so two of them are expected below.
  report.host.processor_model = "Cortex\xff\xfe";
  const json host = json::parse(report_json(report))["host"];
  expect_string(host["kernel"], report.host.kernel);
  expect_string(host["processor_model"], "Cortex\xef\xbf\xbd\xef\xbf\xbd");
}

// The program formats the report on its own thread, where overflow traps; an overflowing
// quotient must become null in the report, not a fault, and the traps must come back after.
TEST(ReportJsonTest, FormatsWithTheTrapsUnmaskedAndGivesThemBack) {
  if (!arithmetic_traps_available()) GTEST_SKIP() << "this processor cannot trap";
  RunReport report = sample_report();
  // The largest double times 1e9, or over one point in nanoseconds, is beyond the range of a
  // double, so the quotient overflows.
  report.passes = {sample_pass(std::numeric_limits<double>::max(), " 1", 1)};
  report.totals.points_plotted = 1;
  // From here to the masking below, an overflow in this thread raises a signal. If report_json did
  // not unmask the traps for itself, the test would die inside it.
  establish_arithmetic_settings();
  const std::string text = report_json(report);
  // Read at once, before the masking on the next line changes what is being asked about.
  const int traps_after = ::fegetexcept();
  // Masked before the expectations, so that parsing and the test library run without traps and the
  // later tests do not inherit them.
  mask_arithmetic_traps();
  EXPECT_EQ(traps_after, FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  EXPECT_TRUE(json::parse(text)["ns_per_point"].is_null());
}

TEST(ReportJsonTest, DigestsExactlyTheDrawingRows) {
  // The bytes count up from 0 and wrap round at 256, so neighbouring bytes differ, and a digest
  // over shifted, reordered or missing bytes would come out otherwise.
  std::vector<std::uint8_t> rows(drawing_size);
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(drawing_digest(rows.data(), rows.size()),
            "sha256:747ffb66d9569fce70d8e9910230ed6cca8d52100286d9e86aa03ebdbb4f69d1");
  // The length decides what is hashed, not the buffer: with 0 the result is the SHA-256 of no
  // bytes at all.
  EXPECT_EQ(drawing_digest(rows.data(), 0),
            "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// The published SHA-256 vectors: the bytes reach the hash whole, and the digest comes out
// first byte first in lower-case digits.
TEST(ReportJsonTest, DigestIsTheSha256OfTheBytes) {
  // The lengths try the padding at the end of 64-byte blocks. 3 bytes fit with their padding in
  // one block; 56 leave no room for the 8-byte length, so a second block is needed; 1,000,000 fill
  // exactly 15,625 blocks, and the padding takes one more.
  const struct {
    std::string message;
    std::string_view digest;
  } vectors[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [message, digest] : vectors) {
    EXPECT_EQ(drawing_digest(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()),
              "sha256:" + std::string(digest))
        << message.size() << " bytes";
  }
}

// Writes the report to `path` with no check before, as a late write finds it.
bool write_report_to(const std::string& path, const RunReport& report) {
  OutputFile file(path);
  std::string reason;
  // The reason is dropped. The tests that call this judge by the result and by what is left on the
  // disk.
  return write_report_file(file, report, reason);
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are in the file before the caller goes on.
void write_file(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// Each test gets a folder of its own, so that "no file beside the report" can be checked.
class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::temporary_path("folder");
    // A run that was cut short leaves its folder behind, and its files would count as strays in
    // folder_contents.
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    target_ = (folder_ / "report.json").string();
  }
  void TearDown() override {
    // The owner's rights come back first: a test that stops while the folder is read-only would
    // otherwise leave one that cannot be emptied.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  // Every entry under the folder by its relative path: a file's contents, or "<folder>".
  std::map<std::string, std::string> folder_contents() const {
    // Keyed by path, so that two listings compare equal whatever order the directory is read in. A
    // temporary file left beside the report shows as an extra entry.
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
      contents[entry.path().lexically_relative(folder_).string()] =
          entry.is_directory() ? "<folder>" : testing::read_file(entry.path().string());
    }
    return contents;
  }

  fs::path folder_;
  // Only a path at first: SetUp does not create the file, and a test that needs an old report
  // writes one there.
  std::string target_;
};

TEST_F(ReportFileTest, WritesTheWholeReportWithTheUsualMode) {
  const RunReport report = sample_report();
  // The mask is set to an uncommon value so that the file's mode shows whether it was respected:
  // 0666 less 027 is 0640. A temporary file's private 0600 kept after the rename would fail.
  const mode_t saved_mask = ::umask(027);
  const bool written = write_report_to(target_, report);
  ::umask(saved_mask);
  // Asserted after the mask is back, since a fatal failure returns at once and would leave the
  // later tests with the wrong mask.
  ASSERT_TRUE(written);

  // The file holds the text of report_json and one closing newline, which the writing of the file
  // adds.
  const std::string expected = report_json(report) + "\n";
  EXPECT_EQ(folder_contents(), (std::map<std::string, std::string>{{"report.json", expected}}));
  EXPECT_EQ(json::parse(expected)["host"]["kernel"], report.host.kernel);
  struct stat info;
  ASSERT_EQ(::stat(target_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(ReportFileTest, ReplacesAnExistingFile) {
  // Far longer than the sample report, so a write over the old file that did not cut it short
  // would leave a tail of x.
  write_file(target_, std::string(100'000, 'x'));
  const RunReport report = sample_report();
  ASSERT_TRUE(write_report_to(target_, report));
  EXPECT_EQ(folder_contents(),
            (std::map<std::string, std::string>{{"report.json", report_json(report) + "\n"}}));
}

// A failure before, or after, the bytes are written leaves the folder as it was.
TEST_F(ReportFileTest, LeavesEverythingAsItWasWhenTheFileCannotBeWritten) {
  struct Case {
    std::string_view name;
    // Fills the folder and gives the path to write.
    std::function<std::string(const fs::path& folder, const std::string& target)> prepare;
  };
  const Case cases[] = {
      {"missing_folder",
       [](const fs::path& folder, const std::string& target) {
         // The old report stands beside the missing folder, to show that the failed write neither
         // touches it nor creates the folder.
         write_file(target, "old report");
         return (folder / "missing" / "report.json").string();
       }},
      {"folder_is_a_file",
       [](const fs::path&, const std::string& target) {
         // The path goes through a regular file as if it were a folder, so nothing can be created
         // there, and the file itself must keep its contents.
         write_file(target, "old report");
         return target + "/report.json";
       }},
      // The write succeeds and the rename over a folder fails: the temporary file must go.
      {"target_is_a_folder",
       [](const fs::path&, const std::string& target) {
         // The folder has a file in it, so the listing would show if the target had been emptied
         // or replaced.
         fs::create_directory(target);
         write_file(target + "/inside", "kept");
         return target;
       }},
  };
  for (const Case& c : cases) {
    // The cases share one test and so one folder. Each must start from an empty one, as the last
    // case turns the target into a folder.
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    const std::string path = c.prepare(folder_, target_);
    // Taken after the case has filled the folder, so the comparison shows what the write did and
    // nothing else.
    const auto before = folder_contents();
    EXPECT_FALSE(write_report_to(path, sample_report())) << c.name;
    EXPECT_EQ(folder_contents(), before) << c.name;
  }
}

// Privileges would let the attempt write anywhere, so it runs in a child as an ordinary user.
[[noreturn]] void write_report_as_ordinary_user(const std::string& path) {
  constexpr uid_t nobody = 65534;
  // The order matters: once the user has changed, the process may no longer change its groups. A
  // process that is not root to begin with skips all of this and tries the write as it is.
  if (::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
    // A code of its own, so that a failure to give up the privileges is not taken for a write that
    // was refused.
    std::_Exit(2);
  }
  // The code is turned round: 0 means that the write was refused, as it should be, and 1 that it
  // went through. _Exit ends the child without running the exit handlers it shares with the test
  // program.
  std::_Exit(write_report_to(path, sample_report()) ? 1 : 0);
}

TEST_F(ReportFileTest, LeavesAnExistingFileInAReadOnlyFolder) {
  write_file(target_, "old report");
  // Reading and entering stay allowed for everyone, so the child, which may be neither owner nor
  // group, still reaches the folder, and what fails is creating or replacing a file in it.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
  EXPECT_EXIT(write_report_as_ordinary_user(target_), ::testing::ExitedWithCode(0), "");
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(folder_contents(), (std::map<std::string, std::string>{{"report.json", "old report"}}));
}

// A disk that fills up part way: the file size limit makes the write itself fail (EFBIG once
// SIGXFSZ is ignored). Limits belong to the process, so the attempt runs in a child.
[[noreturn]] void write_report_beyond_file_size_limit(const std::string& path) {
  // By default this signal ends the process at the limit. Ignored, it lets the write return an
  // error, which the code under test must handle.
  std::signal(SIGXFSZ, SIG_IGN);
  // 64 bytes is far less than a report, so the write starts and then fails. The first number is
  // the soft limit and the second the hard one.
  const rlimit limit = {64, 64};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  std::_Exit(write_report_to(path, sample_report()) ? 1 : 0);
}

TEST_F(ReportFileTest, LeavesAnExistingFileWhenTheWriteFails) {
  write_file(target_, "old report");
  EXPECT_EXIT(write_report_beyond_file_size_limit(target_), ::testing::ExitedWithCode(0), "");
  // The old contents show that the target was not opened for writing and cut short, and the single
  // entry shows that the part written was cleared away.
  EXPECT_EQ(folder_contents(), (std::map<std::string, std::string>{{"report.json", "old report"}}));
}

}  // namespace
}  // namespace quorlane
