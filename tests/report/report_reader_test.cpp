// Reports read back: the fixtures of each format, a report read back as it was written, and
// the reason given for each kind of text that is not a report this build reads. What a real
// run writes is read back in tests/e2e/compare_test.cpp.
#include "report/report_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "benchmark/named_totals.h"
#include "report/run_conditions.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

using Json = nlohmann::json;

// The totals that the three fixture reports are expected to hold. The same five numbers and the
// digest below stand in small_report(), there under their keys, so the order of the values here
// can be checked against that text: 72000 viewports, 13612687 attempts, 478638398 draws, 72000000
// points plotted, 26863832 inside.
const RunTotals work_totals{72'000, 13'612'687, 478'638'398, 72'000'000, 26'863'832};
const std::string work_digest =
    "sha256:4f89887e91b286af0b2a655ada0b10f368e39fad8713fbc288357c6e97eccc23";

// Reads one file of tests/fixtures/reports, found from the source directory that the build
// defines, so the test does not depend on the directory it is run in.
RunReport read_fixture(const std::string& name) {
  std::string reason;
  const std::optional<RunReport> report = read_report(
      testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/" + name),
      reason);
  // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a function
  // returning a report cannot do. After a failure the caller gets an empty report, and its own
  // checks fail as well.
  EXPECT_TRUE(report.has_value()) << name << ": " << reason;
  return report.value_or(RunReport{});
}

void expect_work(const RunReport& report) {
  EXPECT_EQ(report.totals, work_totals);
  EXPECT_EQ(report.drawing_digest, work_digest);
  // Format 2 passes need not give totals of their own, as small_report() shows; the reader hands
  // each pass the run's. The loop checks nothing when there are no passes, so the tests pin the
  // number of passes through pass_spans first.
  for (const ReportedPass& pass : report.passes)
    EXPECT_EQ(pass.result.totals, work_totals);
}

// Each sitting's passes in order; a report of format 2 or 1 is one sitting of all its passes,
// which started with the run and at its load.
TEST(ReportReaderTest, ReadsEachSittingOfFormat3AndTheOneSittingOfTheFormatsBefore) {
  const RunReport sat = read_fixture("sittings.json");
  EXPECT_EQ(sat.format, 3);
  // The expected vectors stand in parentheses because the preprocessor would otherwise split them
  // into macro arguments at their commas.
  EXPECT_EQ(pass_spans(sat), (std::vector<double>{1.20, 1.19, 1.21, 1.20, 1.22}));
  // The same five spans cut by the sittings' numbers of passes: the first three belong to one
  // sitting, the last two to the next.
  EXPECT_EQ(sitting_spans(sat),
            (std::vector<std::vector<double>>{{1.20, 1.19, 1.21}, {1.20, 1.22}}));
  expect_work(sat);

  const RunReport passes = read_fixture("fast.json");
  EXPECT_EQ(passes.format, 2);
  EXPECT_EQ(pass_spans(passes), (std::vector<double>{1.20, 1.19, 1.21, 1.20, 1.22}));
  EXPECT_EQ(sitting_spans(passes),
            (std::vector<std::vector<double>>{{1.20, 1.19, 1.21, 1.20, 1.22}}));
  EXPECT_EQ(passes.sittings, (std::vector<ReportedSitting>{{.started_at = "2026-12-24T06:40:00Z",
                                                            .load_average = std::nullopt,
                                                            .passes = 5,
                                                            .usage = std::nullopt}}));
  // The text is kept as it was, with its leading space, beside the number read for it. This pass
  // took 1.203125 seconds by its result but has a span of 1.20 above: spans come from
  // monotonic_seconds, not from seconds.
  EXPECT_EQ(passes.passes[0].result.text, " 1.203125");
  EXPECT_EQ(passes.passes[0].result.seconds, 1.203125);
  EXPECT_EQ(passes.host.processor_model, "Fast Machine 9000");
  expect_work(passes);

  const RunReport one = read_fixture("format_1.json");
  EXPECT_EQ(one.format, 1);
  EXPECT_EQ(pass_spans(one), std::vector<double>{0.96});
  EXPECT_EQ(sitting_spans(one), (std::vector<std::vector<double>>{{0.96}}));
  EXPECT_EQ(one.sittings.size(), 1u);
  EXPECT_EQ(one.host.processor_model, "AMD EPYC");
  // What format 1 did not record is untold, not a default that would pass for a fact.
  EXPECT_EQ(one.run.warmup_passes, std::nullopt);
  EXPECT_EQ(one.run.output_is_terminal, std::nullopt);
  EXPECT_EQ(one.run.complete, std::nullopt);
  expect_work(one);
}

// Shortens the facts in whole_report(), whose values are texts, a truth value and numbers. The
// source says where the value was found; a fact that could not be found is made with
// HostFact::untold and a reason instead.
HostFact told(HostFact::Value value, std::string source) {
  return HostFact::told(std::move(value), std::move(source));
}

// A report of every part the writer writes: two sittings, passes with their usage and
// frequencies, the host's and the display's facts of each kind, warnings and four copies of
// --jobs. Only what the file holds is set: a pass's clock readings are not in it, and its
// totals are the run's.
RunReport whole_report() {
  // One set of totals serves the run, each pass and each copy. The passes must share the run's,
  // because the reader fills them in from there and the report read back is compared whole.
  RunTotals totals;
  std::uint64_t count = 72'000;
  // Gives every named total a different value, so two totals swapped in writing or reading are
  // noticed: the first becomes 72000 + 13612687 = 13684687, the second 27297374. A total added to
  // named_totals gets its value here without further change.
  for (const NamedTotal& total : named_totals)
    totals.*total.member = count += 13'612'687;
  // Over 4294967295, the most that 32 bits hold, so a count narrowed on its way would not compare
  // equal. It must follow the loop, which gives each named total its own value.
  totals.points_plotted = 5'000'000'001;
  RunReport report;
  report.version = "0.1.0";
  report.started_at = "2026-12-24T06:40:00Z";
  // The 3 passes here must agree with the three spans in the loop below and with the sittings' 2 +
  // 1, since the reader refuses sittings that do not add up to the number of passes.
  report.run = {.passes = 3,
                .warmup_passes = 2,
                .display = "terminal",
                .terminal_graphics = "sixel",
                .scale = std::nullopt,
                .output_is_terminal = true,
                .label = "alpha",
                .complete = false,
                .automatic = true,
                .precision = 0.01,
                .precision_reached = 0.0125,
                .load_average = 0.5,
                .display_facts = {{"terminal", told("xterm-256color", "TERM")},
                                  {"cell_pixels", HostFact::untold("no answer to CSI 16 t")}}};
  // Seconds that a double holds exactly, as are the values worked out from them, so comparing for
  // equality is sound.
  for (const double seconds : {1.25, 1.5, 1.125}) {
    ReportedPass& pass = report.passes.emplace_back();
    // The first pass has the text " 1.250000", seconds of 1.2578125 and monotonic seconds of 1.25.
    // The three differ, so a value read from the wrong key shows.
    pass.result = {.start_time = 0,
                   .end_time = 0,
                   .text = " " + std::to_string(seconds),
                   .seconds = seconds + 0.0078125,
                   .monotonic_seconds = seconds,
                   .totals = totals};
    // Steal time is left out of one pass: 1.5 is over 1.3, while 1.25 and 1.125 are not and get
    // 0.5. A null between two values has to come back as a null.
    pass.usage = PassUsage{.user_seconds = seconds * 0.75,
                           .system_seconds = 0.125,
                           .involuntary_context_switches = 17,
                           .steal_seconds = seconds > 1.3 ? std::nullopt : std::optional(0.5)};
    // Three states of a fact: told with its source, untold with its reason, and left as
    // constructed; each has to come back as it was. Every pass starts at 2400.5 and has no
    // frequency at its end, which is why the conditions test below expects 2400.5 as the median.
    pass.readings = PassReadings{.start_mhz = told(2400.5, "/proc/cpuinfo, processor 3"),
                                 .end_mhz = HostFact::untold("cpufreq is missing"),
                                 .highest_celsius = {}};
  }
  // The first sitting has all its optional parts and the second none, so both ways of writing them
  // are read back.
  report.sittings = {{.started_at = "2026-12-24T06:40:00Z",
                      .load_average = 0.5,
                      .passes = 2,
                      .usage = ProcessUsage{.user_seconds = 2.75,
                                            .system_seconds = 0.0625,
                                            .max_resident_bytes = 9'437'184}},
                     {.started_at = "2026-12-24T06:40:26Z",
                      .load_average = std::nullopt,
                      .passes = 1,
                      .usage = std::nullopt}};
  report.totals = totals;
  report.drawing_digest = "sha256:" + std::string(64, 'e');
  report.build = {.version = "0.1.0",
                  .revision = std::nullopt,
                  .compiler = "GCC 12.2.0",
                  .build_type = "Release",
                  .compiler_flags = "-O2 -DNDEBUG"};
  // The model "unknown" has to survive the round trip as a text, though run_conditions takes it
  // for no model at all. The facts cover a truth value, a text, a number and one untold; the
  // conditions test relies on boost, hypervisor and smt as set here.
  report.host = {.processor_model = "unknown",
                 .processor_count = 16,
                 .operating_system = "Debian GNU/Linux 12 (bookworm)",
                 .kernel = "6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC x86_64",
                 .processor_max_mhz = 3400.0,
                 .frequency_governor = "performance",
                 .memory_bytes = 25'000'000'000,
                 .user_agent = std::nullopt,
                 .facts = {{"boost", told(true, "/sys/devices/system/cpu/cpufreq/boost")},
                           {"hypervisor", told("KVMKVMKVM", "CPUID leaf 0x40000000")},
                           {"highest_temperature_celsius", told(61.5, "/sys/class/hwmon")},
                           {"smt", HostFact::untold("smt/active is missing")}}};
  // The quotation marks in the second message must be escaped in the JSON and restored on reading.
  // The conditions test expects the two codes in this order.
  report.warnings = {{"preempted", "pass 2 was pre-empted"}, {"high_load", "a \"busy\" host"}};
  ReportedJobs& jobs = report.jobs.emplace();
  jobs.alone_processor = 0;
  jobs.cores = 3;
  for (int copy = 1; copy <= 4; ++copy) {
    // Each copy differs from the others. Copy 1 took 2.5 and 2.75 seconds on processor 1, core 0,
    // thread 1; copy 4 took 5.5 and 5.75 and has neither processor nor core. The digests are 64
    // times b, c, d and e. A fifth copy would get f, but a sixth g, which is not a hexadecimal
    // digit.
    jobs.together.push_back({.copy = copy,
                             .processor = copy == 4 ? std::nullopt : std::optional(copy),
                             .monotonic_seconds = {1.5 + copy, 1.75 + copy},
                             .package = 0,
                             .core = copy == 4 ? std::nullopt : std::optional(copy / 2),
                             .thread = copy % 2,
                             .user_seconds = 3.5,
                             .system_seconds = 0.25,
                             .involuntary_context_switches = 40 + copy,
                             .steal_seconds = copy == 2 ? std::nullopt : std::optional(0.125),
                             .totals = totals,
                             .drawing_digest = "sha256:" + std::string(64, 'a' + copy)});
  }
  // Figures that agree with the spans above: 1.25 is the median of 1.25, 1.5 and 1.125, and 5.625
  // lies midway between copy 4's 5.5 and 5.75. Scaling is 3.5e9 / 4e9 = 0.875, and its share of
  // linear 0.875 / 4 copies = 0.21875. Of each kind of interval some are set and some are not.
  jobs.figures = {.copies = 4,
                  .slowest_copy = 4,
                  .alone_median_seconds = 1.25,
                  .together_median_seconds = 5.625,
                  .alone_median_interval = FigureInterval{1.125, 1.5},
                  .together_median_interval = std::nullopt,
                  .alone_points_per_second = 4e9,
                  .together_points_per_second = 3.5e9,
                  .alone_points_per_second_interval = std::nullopt,
                  .together_points_per_second_interval = FigureInterval{3.25e9, 3.75e9},
                  .scaling = 0.875,
                  .share_of_linear = 0.21875,
                  .scaling_interval = FigureInterval{0.8125, 0.9375},
                  .share_of_linear_interval = std::nullopt};
  return report;
}

// What is written reads back as the report it was written from, and writes the same text again.
TEST(ReportReaderTest, ReadsBackTheReportItWasWrittenFrom) {
  // The counterpart of the whole report: what that one sets is taken away here, and the user agent
  // it lacks is set, so these members are read back both present and absent.
  RunReport one_copy = whole_report();
  one_copy.jobs.reset();
  one_copy.run.label.reset();
  one_copy.run.display_facts.clear();
  one_copy.host.facts.clear();
  one_copy.host.user_agent = "Node.js/18.19.0";
  for (ReportedPass& pass : one_copy.passes) {
    pass.usage.reset();
    pass.readings.reset();
  }
  for (const RunReport& written : {whole_report(), one_copy}) {
    const std::string text = report_json(written);
    std::string reason;
    const std::optional<RunReport> read = read_report(text, reason);
    ASSERT_TRUE(read.has_value()) << reason;
    // The reports are compared as a truth value, and a failure prints the JSON that was written.
    EXPECT_TRUE(*read == written) << text;
    // Writing the report again also catches a difference in the output that the comparison of the
    // two reports might not see.
    EXPECT_EQ(report_json(*read), text);
  }
}

// The conditions compare weighs, from a report read back: "unknown" and missing texts tell
// nothing, the machine's facts are their values, the frequency the passes' median.
TEST(ReportReaderTest, GivesTheConditionsOfTheRunReadBack) {
  std::string reason;
  const std::optional<RunReport> read = read_report(report_json(whole_report()), reason);
  ASSERT_TRUE(read.has_value()) << reason;
  const RunConditions conditions = run_conditions(*read);
  EXPECT_EQ(conditions.processor_model, std::nullopt);
  EXPECT_EQ(conditions.revision, std::nullopt);
  // The number of jobs is that of the copies run together, 4, not the 3 cores or the 3 passes.
  EXPECT_EQ(conditions.jobs, 4);
  EXPECT_EQ(conditions.boost, true);
  // An untold fact gives no condition: the reason "smt/active is missing" must not be taken for a
  // value.
  EXPECT_EQ(conditions.smt, std::nullopt);
  EXPECT_EQ(conditions.hypervisor, "KVMKVMKVM");
  EXPECT_EQ(conditions.frequency_mhz, 2400.5);
  EXPECT_EQ(conditions.warning_codes, (std::vector<std::string>{"preempted", "high_load"}));
}

// A small report of format 2 with what a comparison needs, changed by each case.
Json small_report() {
  // Host, build, run start and sittings are left out, so a format 2 report can be read without
  // them. Each call parses a new value, so one case's change does not reach the next. The sitting
  // cases count on there being exactly two passes.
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
  // The cases follow the order of the checks: first whether this is a quorlane report at all, then
  // whether its format is read, then whether it is whole. Format 1 is asked for its result and not
  // for a list of passes, so the same text fails there for another reason.
  const struct {
    const char* name;
    // May alter a member or replace the whole value, as the first case does. Setting
    // host.processor_model creates the host as well: a report may do without a host, but a model
    // that is not a text is refused.
    std::function<void(Json&)> change;
    // The exact words expected. They name the place as a path whose indexes count from 0, so
    // passes[1] is the second pass.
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
    // Declared anew for each case, so that a reason left by the case before cannot satisfy the
    // comparison.
    std::string reason;
    EXPECT_FALSE(read_report(report.dump(), reason).has_value()) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }

  // Format 3 lists the sittings, whose passes must add up to the report's.
  const std::string sittings_incomplete = "is not a whole report of format 3: ";
  const struct {
    const char* name;
    // With this library, inner braces around a key and a value make an object, so {{"passes", 1}}
    // is a sitting of one pass. The 21 sittings also add up to more than 2, yet the reason is the
    // length of the list, which is checked first. Likewise 2 + 0 adds up, but the sitting of 0
    // passes is refused.
    Json sittings;
    std::string reason;
  } sitting_cases[] = {
      {"no_sittings", Json::array(),
       sittings_incomplete + "sittings is not a list of 1 to 20 sittings"},
      {"sittings_not_a_list", Json::object(),
       sittings_incomplete + "sittings is not a list of 1 to 20 sittings"},
      {"too_many_sittings", Json(std::vector<Json>(21, Json{{"passes", 1}})),
       sittings_incomplete + "sittings is not a list of 1 to 20 sittings"},
      {"sitting_of_no_pass", Json::array({{{"passes", 2}}, {{"passes", 0}}}),
       sittings_incomplete + "sittings[1].passes is not a number of passes from 1 to 1000"},
      {"sitting_without_its_passes", Json::array({Json::object()}),
       sittings_incomplete + "sittings[0].passes is not a number of passes from 1 to 1000"},
      {"too_few_in_all", Json::array({{{"passes", 1}}}),
       sittings_incomplete + "sittings do not add up to 2, the number of passes"},
      {"too_many_in_all", Json::array({{{"passes", 2}}, {{"passes", 1}}}),
       sittings_incomplete + "sittings do not add up to 2, the number of passes"},
  };
  for (const auto& c : sitting_cases) {
    Json report = small_report();
    report["format"] = 3;
    report["sittings"] = c.sittings;
    std::string reason;
    EXPECT_FALSE(read_report(report.dump(), reason).has_value()) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
  {
    // The same text with sittings of 1 + 1 = 2 passes is read, which shows that the refusals above
    // come from the sittings and not from something else that format 3 asks for.
    Json report = small_report();
    report["format"] = 3;
    report["sittings"] = Json::array({{{"passes", 1}}, {{"passes", 1}}});
    std::string reason;
    const std::optional<RunReport> read = read_report(report.dump(), reason);
    ASSERT_TRUE(read.has_value()) << reason;
    EXPECT_EQ(sitting_spans(*read), (std::vector<std::vector<double>>{{1.25}, {1.5}}));
  }

  std::string reason;
  // Bytes count from 1, and a text that breaks off is reported one past its end: these are 13
  // bytes, so 14, and the empty text below gives 1.
  EXPECT_FALSE(read_report("{\"format\": 2,", reason).has_value());
  EXPECT_EQ(reason, "is not JSON (at byte 14)");
  // 1e999 is well-formed JSON but more than a double can hold, so it gets a reason of its own
  // without a byte. The text also has no program or format; the number is reported because parsing
  // comes before those checks.
  EXPECT_FALSE(read_report(R"({"passes": [{"monotonic_seconds": 1e999}]})", reason));
  EXPECT_EQ(reason, "is not JSON that can be read (a number out of range)");
  EXPECT_FALSE(read_report("", reason).has_value());
  EXPECT_EQ(reason, "is not JSON (at byte 1)");
  // The unchanged report is read, so each refusal above is due to its case's change.
  EXPECT_TRUE(read_report(small_report().dump(), reason).has_value()) << reason;
}

// What the JSON library reads leniently is refused: a value followed by more (behind a NUL
// byte, which the library takes for the end), a key given twice (it would keep the last), and
// values nested deeper than a report can, however much of them there is.
TEST(ReportReaderTest, RefusesWhatTheLibraryWouldLetThrough) {
  const std::string report = small_report().dump();
  // Reopens the report by dropping its closing brace, adds a member holding that many nested
  // lists, and closes it again. The report's own object counts as a level: nested(16) is 17 deep,
  // nested(15) is 16.
  const auto nested = [&report](int levels) {
    return report.substr(0, report.size() - 1) + ", \"deep\": " + std::string(levels, '[') +
           std::string(levels, ']') + "}";
  };
  const std::string twice = "is not JSON that can be read (an object gives a key twice)";
  const std::string too_deep = "is not JSON that can be read (nested more than 16 deep)";
  const struct {
    const char* name;
    // A std::string and not a C string, which would end at the NUL; for the same reason the first
    // case gives the length 8. The NUL is byte size + 1. In the second case that byte is a space,
    // which JSON allows, so the byte named is size + 2.
    std::string text;
    // A repeated key is refused at the top and inside a pass, before the report's content is
    // looked at: the text with the doubled pass has no totals either. The 4194304 open brackets
    // are refused for their depth and not for their lack of an end.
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
  // Exactly 16 levels are still read, which fixes the limit from both sides. It also shows that a
  // key the reader does not know, here "deep", does not make it refuse a report.
  EXPECT_TRUE(read_report(nested(15), reason).has_value()) << reason;
}

}  // namespace
}  // namespace quorlane
