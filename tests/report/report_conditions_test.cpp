// The conditions of how and where a run ran, read from the fixtures of each kind of run, and the
// reason given for a fact of the wrong kind.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "report/report_reader.h"
#include "report/run_conditions.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

// Checks the facts about a run that run_conditions draws out of a report. The tests start from a
// fixture's text, pass it through read_report and compare the conditions that come out, with
// nullopt standing for a fact that the report does not tell. Where a test needs a report that no
// fixture holds, it edits the parsed JSON and dumps it again, so that the reader still works from
// text. A refused report gives no value and a reason, which is compared word for word.
std::string fixture_text(const std::string& name) {
  return testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/" + name +
                            ".json");
}

// A fixture that does not read fails the test with its name and the reader's reason, but does not
// stop it: default conditions come back, so the empty optional is not dereferenced and the
// caller's own comparisons still run.
RunConditions conditions_of(const std::string& name) {
  std::string reason;
  const std::optional<RunReport> report = read_report(fixture_text(name), reason);
  EXPECT_TRUE(report.has_value()) << name << ": " << reason;
  return report ? run_conditions(*report) : RunConditions{};
}

TEST(ReportConditionsTest, ReadsHowAndWhereEachRunRan) {
  const RunConditions headless = conditions_of("alpha");
  EXPECT_EQ(headless.display, "none");
  EXPECT_EQ(headless.terminal_graphics, std::nullopt);
  EXPECT_EQ(headless.scale, std::nullopt);
  // The field is optional, so this holds for a told false and would fail for nullopt. A reader
  // that dropped the key would not pass here.
  EXPECT_EQ(headless.output_is_terminal, false);
  EXPECT_EQ(headless.warmup_passes, 1);
  EXPECT_EQ(headless.complete, true);
  EXPECT_EQ(headless.label, "alpha");
  EXPECT_EQ(headless.version, "0.1.0");
  EXPECT_EQ(headless.revision, "d56973b962d3");
  EXPECT_EQ(headless.compiler, "GCC 12.2.0");
  EXPECT_EQ(headless.build_type, "Release");
  EXPECT_EQ(headless.compiler_flags, "-O2 -DNDEBUG");
  EXPECT_EQ(headless.processor_model, "AMD EPYC 7B13");
  EXPECT_EQ(headless.frequency_governor, "performance");
  EXPECT_EQ(headless.user_agent, std::nullopt);
  EXPECT_EQ(headless.started_at, "2026-12-24T06:40:00Z");
  EXPECT_TRUE(headless.warning_codes.empty());

  const RunConditions window = conditions_of("window");
  EXPECT_EQ(window.display, "window");
  EXPECT_EQ(window.scale, 3);
  EXPECT_EQ(window.warmup_passes, 0);
  EXPECT_EQ(conditions_of("none_terminal").output_is_terminal, true);
  EXPECT_EQ(conditions_of("none_terminal").warning_codes,
            std::vector<std::string>{"terminal_output"});
  EXPECT_EQ(conditions_of("node").user_agent, "Node.js/18.19.0");

  // The page knows neither the processor nor the kernel, and says "unknown": no fact.
  const RunConditions browser = conditions_of("browser");
  EXPECT_EQ(browser.display, "browser");
  EXPECT_EQ(browser.processor_model, std::nullopt);
  EXPECT_EQ(browser.kernel, std::nullopt);
  EXPECT_EQ(browser.frequency_governor, std::nullopt);  // null
  EXPECT_EQ(browser.label, std::nullopt);               // the web module writes none

  // Format 1 kept the display at the top, and the compiler and build type under "host".
  const RunConditions old = conditions_of("format_1");
  EXPECT_EQ(old.display, "none");
  EXPECT_EQ(old.compiler, "GCC 12.2.0");
  EXPECT_EQ(old.build_type, "Release");
  EXPECT_EQ(old.version, "0.1.0");
  // An untold fact stays nullopt and is not turned into false, which would claim that the output
  // was no terminal.
  EXPECT_EQ(old.output_is_terminal, std::nullopt);
}

TEST(ReportConditionsTest, RefusesAFactOfTheWrongKind) {
  // The expected reasons are this prefix, then the path of the value at fault, then what the
  // reader takes there.
  const std::string whole = "is not a whole report of format 2: ";
  const struct {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    std::string reason;
  } cases[] = {
      {"display_as_number", [](nlohmann::json& r) { r["run"]["display"] = 3; },
       whole + "run.display is not a text or null"},
      {"scale_too_large", [](nlohmann::json& r) { r["run"]["scale"] = 9; },
       whole + "run.scale is not a whole number from 0 to 8 or null"},
      {"warmup_negative", [](nlohmann::json& r) { r["run"]["warmup_passes"] = -1; },
       whole + "run.warmup_passes is not a whole number from 0 to 100 or null"},
      {"complete_as_text", [](nlohmann::json& r) { r["run"]["complete"] = "no"; },
       whole + "run.complete is not true, false or null"},
      {"label_as_list", [](nlohmann::json& r) { r["run"]["label"] = {"a"}; },
       whole + "run.label is not a text or null"},
      {"warnings_as_object", [](nlohmann::json& r) { r["warnings"] = nlohmann::json::object(); },
       whole + "warnings is not a list"},
      {"warning_without_code",
       [](nlohmann::json& r) {
         // The inner pair makes an object with the one key "message", and the outer braces make a
         // list of that object. The list itself is therefore well formed, and the fault lies in
         // its first entry, warnings[0].
         r["warnings"] = {{{"message", "pre-empted"}}};
       },
       whole + "warnings[0].code is not a text"},
  };
  for (const auto& c : cases) {
    // Parsed afresh for each case, so that one case's fault is not still there in the next and
    // reported in its place.
    nlohmann::json report = nlohmann::json::parse(fixture_text("alpha"));
    c.change(report);
    std::string reason;
    EXPECT_FALSE(read_report(report.dump(), reason).has_value()) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
  // Missing and null conditions are no fault: a report of before them reads.
  nlohmann::json older = nlohmann::json::parse(fixture_text("alpha"));
  // Two ways of not telling a fact are mixed here: the label and the warnings are absent, while
  // complete is present as null.
  older["run"].erase("label");
  older["run"]["complete"] = nullptr;
  older.erase("warnings");
  std::string reason;
  const std::optional<RunReport> read = read_report(older.dump(), reason);
  // Fatal, because the lines below dereference the optional.
  ASSERT_TRUE(read.has_value()) << reason;
  EXPECT_EQ(run_conditions(*read).label, std::nullopt);
  EXPECT_EQ(run_conditions(*read).complete, std::nullopt);
}

// The machine's facts that compare weighs, read from their values: told, untold (null) or
// absent (a report of before them), and refused where a value is of another kind.
TEST(ReportConditionsTest, ReadsTheMachinesFactsAndThePassesFrequency) {
  nlohmann::json report = nlohmann::json::parse(fixture_text("alpha"));
  // The untouched fixture tells none of the four facts, so what is read further down can come only
  // from the values added here.
  const RunConditions before = conditions_of("alpha");
  EXPECT_EQ(before.boost, std::nullopt);
  EXPECT_EQ(before.smt, std::nullopt);
  EXPECT_EQ(before.hypervisor, std::nullopt);
  EXPECT_EQ(before.frequency_mhz, std::nullopt);

  const nlohmann::json untold = {{"value", nullptr}, {"reason", "cpufreq/boost is missing"}};
  report["host"]["facts"] = {
      {"boost", untold},
      {"smt", {{"value", true}, {"source", "/sys/devices/system/cpu/smt/active"}}},
      {"hypervisor", {{"value", "KVMKVMKVM"}, {"source", "CPUID leaf 0x40000000"}}}};
  // Ten passes in turns of three kinds, one told at its start only: 2400 and 2410 four times,
  // 2500 three times and 3000 six, whose median is 2500.
  const double readings[][2] = {{2400, 2410}, {2500, 3000}, {3000, 0}};
  const std::size_t passes = report["passes"].size();
  // The counts worked out above hold for ten passes alone: the first kind of pass falls on indices
  // 0, 3, 6 and 9, the other two on three indices each.
  ASSERT_EQ(passes, 10u);
  for (std::size_t i = 0; i < passes; ++i) {
    // A reading of 0 in the table stands for one that was not taken, and is written as null with a
    // reason.
    const auto fact = [](double mhz) {
      return mhz > 0 ? nlohmann::json{{"value", mhz}, {"source", "/proc/cpuinfo, processor 3"}}
                     : nlohmann::json{{"value", nullptr}, {"reason", "unread"}};
    };
    report["passes"][i]["frequency_mhz"] = {{"start", fact(readings[i % 3][0])},
                                            {"end", fact(readings[i % 3][1])}};
  }
  std::string reason;
  std::optional<RunReport> read = read_report(report.dump(), reason);
  ASSERT_TRUE(read.has_value()) << reason;
  // A fact told as null with a reason gives the same nullopt as a fact that is absent.
  EXPECT_EQ(run_conditions(*read).boost, std::nullopt);
  EXPECT_EQ(run_conditions(*read).smt, true);
  EXPECT_EQ(run_conditions(*read).hypervisor, "KVMKVMKVM");
  // The median is over the 17 single readings, whose ninth is 2500. The median of the passes' own
  // means would be 2750, and counting the three unread ends as 0 would give 2410.
  EXPECT_EQ(run_conditions(*read).frequency_mhz, 2500);

  const std::string whole = "is not a whole report of format 2: ";
  // The changes reach into facts and frequencies that the report gained above, so they need that
  // report and not the bare fixture. A frequency of 0 is refused, since an unread one is null.
  const struct {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    std::string reason;
  } wrong[] = {
      {"smt_text", [](nlohmann::json& r) { r["host"]["facts"]["smt"]["value"] = "on"; },
       whole + "host.facts.smt.value is not true, false or null"},
      {"frequency_text",
       [](nlohmann::json& r) { r["passes"][0]["frequency_mhz"]["end"]["value"] = "fast"; },
       whole + "passes[0].frequency_mhz.end.value is not a positive number of MHz or null"},
      {"frequency_zero",
       [](nlohmann::json& r) { r["passes"][0]["frequency_mhz"]["start"]["value"] = 0; },
       whole + "passes[0].frequency_mhz.start.value is not a positive number of MHz or null"},
  };
  for (const auto& c : wrong) {
    // The copy keeps the accepted report whole for the next case, so the one changed value is the
    // sole cause of the refusal.
    nlohmann::json changed = report;
    c.change(changed);
    EXPECT_FALSE(read_report(changed.dump(), reason).has_value()) << c.name;
    // The same string serves all the cases, so equality also shows that the reader replaces an
    // earlier reason and does not add to it.
    EXPECT_EQ(reason, c.reason) << c.name;
  }
}

}  // namespace
}  // namespace quorlane
