// The run's plan as the command line makes it: the passes of --warmup, --runs and --runs=auto,
// and what the report and the screenshot take from the options.
#include "app/run/run_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlane {
namespace {

RunPlan plan_for(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "quorlane");
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  OptionsOutcome outcome = parse_run_options(static_cast<int>(argv.size()), argv.data(), {});
  EXPECT_TRUE(outcome.run);
  return run_plan_of(std::move(outcome.options));
}

TEST(RunPlanTest, ThePassesAreTheOnesTheOptionsAskFor) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    PassPlan passes;
  } cases[] = {
      {"TheSpecifiedRun", {}, {.warmup_runs = 0, .runs = 1, .automatic = false, .min_runs = 1}},
      {"Fixed",
       {"--runs=7", "--warmup=2"},
       {.warmup_runs = 2, .runs = 7, .automatic = false, .min_runs = 7}},
      // As many as the interval needs, from 5 to 100.
      {"Automatic",
       {"--runs=auto", "--precision=2.5", "--warmup=1"},
       {.warmup_runs = 1, .runs = 100, .automatic = true, .min_runs = 6, .precision = 0.025}},
      // Twenty sittings of it count no more than a report holds: 1000 passes in all.
      {"AutomaticInSittings",
       {"--runs=auto", "--sittings=20"},
       {.warmup_runs = 0, .runs = 50, .automatic = true, .min_runs = 6, .precision = 0.01}},
  };
  for (const auto& c : cases) {
    const RunPlan plan = plan_for(c.arguments);
    EXPECT_EQ(plan.passes.warmup_runs, c.passes.warmup_runs) << c.name;
    EXPECT_EQ(plan.passes.runs, c.passes.runs) << c.name;
    EXPECT_EQ(plan.passes.automatic, c.passes.automatic) << c.name;
    EXPECT_EQ(plan.passes.min_runs, c.passes.min_runs) << c.name;
    EXPECT_DOUBLE_EQ(plan.passes.precision, c.passes.precision) << c.name;
  }
}

TEST(RunPlanTest, TheReportsFactsAndTheOutputFilesComeFromTheOptions) {
  // New names, which the check only tries beside them.
  const std::string report = ::testing::TempDir() + "run_plan_test_report.json";
  const std::string screenshot = ::testing::TempDir() + "run_plan_test_screenshot.png";
  const RunPlan asked =
      plan_for({"--label=lab 3", "--scale=5", "--report=" + report, "--screenshot=" + screenshot});
  EXPECT_EQ(asked.label, "lab 3");
  EXPECT_EQ(asked.scale_factor, 5);
  EXPECT_EQ(asked.report.path(), report);
  EXPECT_EQ(asked.screenshot.path(), screenshot);

  const RunPlan plain = plan_for({});
  EXPECT_EQ(plain.label, "");
  EXPECT_EQ(plain.scale_factor, 3);
  EXPECT_FALSE(plain.report.wanted());
  EXPECT_FALSE(plain.screenshot.wanted());
}

}  // namespace
}  // namespace quorlane
