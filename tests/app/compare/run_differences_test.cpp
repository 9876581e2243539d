// The conditions that set two runs apart, from a headless native run changed one way at a time.
#include "app/compare/run_differences.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quorlane {
namespace {

// The base that the cases below change. The optional facts are all given a value here, since a
// fact that either run lacks is not compared and a change to it would then show nothing. No user
// agent is set, which makes the run a native one.
RunConditions headless_run() {
  RunConditions conditions;
  conditions.display = "none";
  conditions.output_is_terminal = false;
  conditions.warmup_passes = 1;
  conditions.jobs = 1;
  conditions.version = "0.1.0";
  conditions.revision = "d56973b962d3";
  conditions.compiler = "GCC 12.2.0";
  conditions.build_type = "Release";
  conditions.compiler_flags = "-O2 -DNDEBUG";
  conditions.label = "alpha";
  conditions.processor_model = "AMD EPYC 7B13";
  conditions.kernel = "6.1.0-18-amd64";
  conditions.frequency_governor = "performance";
  conditions.boost = true;
  conditions.smt = true;
  conditions.hypervisor = "none";
  // A round figure for the 2 % rule: 2 % of 3000 is 60, so the limits lie at 2940 and 3060. The
  // cases at 2941 and 3059 stay just inside and report nothing, while 3061 is just outside.
  conditions.frequency_mhz = 3000;
  return conditions;
}

// Each case applies its change to a new base run and compares that with an unchanged one. A text
// gives the changed run's value first and the base's after "not". An empty list means that the two
// count as alike.
TEST(RunDifferencesTest, NamesEachFactThatDiffersInOrder) {
  const struct {
    const char* name;
    std::function<void(RunConditions&)> change;
    std::vector<std::string> differences;
  } cases[] = {
      {"same", [](RunConditions&) {}, {}},
      {"window",
       [](RunConditions& run) {
         // Two fields change but one difference is expected, because the scale is told within the
         // display's text.
         run.display = "window";
         run.scale = 3;
       },
       {"display: window at scale 3, not none"}},
      {"terminal_cells",
       [](RunConditions& run) {
         // The graphics are likewise part of the display's text, while the terminal output is a
         // fact of its own and adds a second entry.
         run.display = "terminal";
         run.terminal_graphics = "cells";
         run.output_is_terminal = true;
       },
       {"display: terminal as cells, not none", "standard output: a terminal, not redirected"}},
      {"none_on_a_terminal",
       [](RunConditions& run) { run.output_is_terminal = true; },
       {"standard output: a terminal, not redirected"}},
      {"no_warmup",
       [](RunConditions& run) { run.warmup_passes = 0; },
       {"warm-up: 0 passes, not 1 pass"}},
      {"jobs",
       [](RunConditions& run) { run.jobs = 4; },
       {"copies at once (--jobs): 4 copies, not 1 copy"}},
      {"other_build",
       [](RunConditions& run) {
         run.version = "0.2.0";
         run.revision = "0123456789ab";
         run.compiler = "GCC 13.1.0";
         run.build_type = "RelWithDebInfo";
         run.compiler_flags = "-O3 -march=native";
       },
       {"version: 0.2.0, not 0.1.0", "revision: 0123456789ab, not d56973b962d3",
        "compiler: GCC 13.1.0, not GCC 12.2.0", "build type: RelWithDebInfo, not Release",
        "compiler flags: -O3 -march=native, not -O2 -DNDEBUG"}},
      {"other_host",
       [](RunConditions& run) {
         run.label = "beta";
         run.processor_model = "Intel(R) Core(TM) i5-8250U";
         run.kernel = "6.5.0-1-amd64";
         run.frequency_governor = "powersave";
       },
       {"label: beta, not alpha", "processor: Intel(R) Core(TM) i5-8250U, not AMD EPYC 7B13",
        "kernel: 6.5.0-1-amd64, not 6.1.0-18-amd64",
        "frequency governor: powersave, not performance"}},
      {"other_processor_settings",
       [](RunConditions& run) {
         // A false flag is a known value, written "off", unlike the reset flags further down,
         // which are left out.
         run.boost = false;
         run.smt = false;
         run.hypervisor = "KVMKVMKVM";
       },
       {"boost: off, not on", "SMT: off, not on", "hypervisor: KVMKVMKVM, not none"}},
      // A frequency differs by more than 2 % of the first's, either way.
      {"frequency_within", [](RunConditions& run) { run.frequency_mhz = 3059; }, {}},
      {"frequency_within_below", [](RunConditions& run) { run.frequency_mhz = 2941; }, {}},
      {"frequency_above",
       [](RunConditions& run) { run.frequency_mhz = 3061; },
       {"processor frequency: 3061 MHz, not 3000 MHz"}},
      {"frequency_below",
       [](RunConditions& run) { run.frequency_mhz = 2445.4; },
       {"processor frequency: 2445 MHz, not 3000 MHz"}},
      {"node",
       [](RunConditions& run) { run.user_agent = "Node.js/18.19.0"; },
       {"where it ran: under Node.js/18.19.0, not natively"}},
      {"browser",
       [](RunConditions& run) {
         // In a browser the place is told without the user agent, though under Node.js the agent
         // is quoted. The display differs too, hence two texts.
         run.display = "browser";
         run.user_agent = "Mozilla/5.0 (X11; Linux x86_64) HeadlessChrome/120.0.0.0";
       },
       {"where it ran: in a browser, not natively", "display: browser, not none"}},
      // What one report does not hold (an older report, a kernel without cpufreq) is not
      // compared: it tells nothing either way.
      {"unknown_facts",
       [](RunConditions& run) {
         // Only the changed run loses these facts. The first still holds them, so one missing side
         // is enough to skip the comparison.
         run.label.reset();
         run.frequency_governor.reset();
         run.revision.reset();
         run.output_is_terminal.reset();
         run.boost.reset();
         run.smt.reset();
         run.hypervisor.reset();
         run.frequency_mhz.reset();
       },
       {}},
  };
  const RunConditions first = headless_run();
  for (const auto& c : cases) {
    // Built anew for each case, so that no change carries over into the next.
    RunConditions run = headless_run();
    c.change(run);
    std::vector<std::string> texts;
    for (const RunDifference& difference : run_differences(run, first))
      texts.push_back(difference_text(difference));
    // Whole lists are compared, so a missing, an extra or a misplaced difference fails the case.
    EXPECT_EQ(texts, c.differences) << c.name;
  }
}

TEST(RunDifferencesTest, TellsWhereARunRanAndKeysEachFact) {
  RunConditions run = headless_run();
  EXPECT_EQ(run_place(run), RunPlace::native);
  run.user_agent = "Node.js/20.1.0";
  EXPECT_EQ(run_place(run), RunPlace::node);
  EXPECT_EQ(run_place_key(RunPlace::node), "node");
  run.display = "browser";
  run.user_agent = "Mozilla/5.0";
  EXPECT_EQ(run_place(run), RunPlace::browser);

  // The flags are set before the warm-up, yet the warm-up is expected first: the order comes from
  // run_differences, not from the order of the changes.
  RunConditions other = headless_run();
  other.compiler_flags = "-O3";
  other.warmup_passes = 2;
  const std::vector<RunDifference> differences = run_differences(other, headless_run());
  // Stops the test here on another count, as the lines below index both entries.
  ASSERT_EQ(differences.size(), 2u);
  EXPECT_EQ(differences[0].field, "warmup_passes");
  EXPECT_EQ(differences[0].value, "2 passes");
  EXPECT_EQ(differences[0].first, "1 pass");
  EXPECT_EQ(differences[1].field, "compiler_flags");
}

}  // namespace
}  // namespace quorlane
