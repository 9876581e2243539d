// The conditions of how and where a run ran, read from the fixtures of each kind of run, and the
// reason given for a fact of the wrong kind.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "report/report_reader.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

std::string fixture_text(const std::string& name) {
  return testing::read_file(std::string(QUORLANE_SOURCE_DIR) + "/tests/fixtures/reports/" + name +
                            ".json");
}

// EXPECT and not ASSERT, which returns without a value and so cannot stand in this function. After
// a refusal the test goes on with empty conditions, and the comparisons that expect a fact fail as
// well.
RunConditions conditions_of(const std::string& name) {
  std::string reason;
  const std::optional<ReadReport> report = read_report(fixture_text(name), reason);
  EXPECT_TRUE(report.has_value()) << name << ": " << reason;
  return report ? report->conditions : RunConditions{};
}

TEST(ReportConditionsTest, ReadsHowAndWhereEachRunRan) {
  const RunConditions headless = conditions_of("alpha");
  EXPECT_EQ(headless.display, "none");
  EXPECT_EQ(headless.terminal_graphics, std::nullopt);
  EXPECT_EQ(headless.scale, std::nullopt);
  // The condition is optional, so comparing with false also asks for a fact that is there: an
  // empty one equals neither false nor true. In the same way the 0 warm-up passes of the window
  // run are a known number.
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
  // Empty and not false: what this older report does not tell is left open.
  EXPECT_EQ(old.output_is_terminal, std::nullopt);
}

TEST(ReportConditionsTest, RefusesAFactOfTheWrongKind) {
  const std::string whole = "is not a whole report of format 2: ";
  // Each change is made to a fresh copy of the alpha report and breaks one fact, so the reason has
  // to name that fact by its path, with the kind or range it allows. The numbers lie just outside:
  // 9 for a scale of 0 to 8, -1 for warm-up passes from 0 to 100.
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
         // The outer braces make the list and the inner ones an object with one key, so this is
         // one warning with a message and no code. The reason counts from 0 and names warnings[0].
         r["warnings"] = {{{"message", "pre-empted"}}};
       },
       whole + "warnings[0].code is not a text"},
  };
  for (const auto& c : cases) {
    nlohmann::json report = nlohmann::json::parse(fixture_text("alpha"));
    c.change(report);
    std::string reason;
    EXPECT_FALSE(read_report(report.dump(), reason).has_value()) << c.name;
    // Compared whole, so a change to the reader's wording has to be made here too.
    EXPECT_EQ(reason, c.reason) << c.name;
  }
  // Missing and null conditions are no fault: a report of before them reads.
  nlohmann::json older = nlohmann::json::parse(fixture_text("alpha"));
  // Three ways to lack a condition: a key that is gone, a null value, and the whole list of
  // warnings gone.
  older["run"].erase("label");
  older["run"]["complete"] = nullptr;
  older.erase("warnings");
  std::string reason;
  const std::optional<ReadReport> read = read_report(older.dump(), reason);
  // ASSERT, since the lines below look into the optional and must not do so when it is empty.
  ASSERT_TRUE(read.has_value()) << reason;
  EXPECT_EQ(read->conditions.label, std::nullopt);
  EXPECT_EQ(read->conditions.complete, std::nullopt);
}

}  // namespace
}  // namespace quorlane
