// The warnings of a run, rule by rule, at and around their thresholds.
#include "app/run/run_warnings.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

PassUsage ran(double cpu_seconds, std::int64_t switches = 2) {
  return {.user_seconds = cpu_seconds - 0.01,
          .system_seconds = 0.01,
          .involuntary_context_switches = switches,
          .steal_seconds = 0.0};
}

// A quiet run of five passes on 16 processors: nothing to say.
RunFacts quiet() {
  RunFacts facts;
  facts.spans = {1.90, 1.92, 1.91, 1.93, 1.90};
  for (const double span : facts.spans)
    facts.usage.push_back(ran(span * 0.99));
  facts.load_average = 0.3;
  facts.processor_count = 16;
  return facts;
}

// Four copies run together, each of three passes of 2 s that ran 1.99 s, at `scaling`.
void with_copies(RunFacts& facts, double scaling) {
  facts.jobs.scaling = scaling;
  for (int copy = 1; copy <= 4; ++copy) {
    facts.jobs.copies.push_back(
        {.copy = copy, .spans = {2.0, 2.0, 2.0}, .usage = {ran(1.99), ran(1.99), ran(1.99)}});
  }
}

std::vector<std::string> codes_of(const std::vector<Warning>& warnings) {
  std::vector<std::string> codes;
  for (const Warning& warning : warnings)
    codes.emplace_back(warning.code);
  return codes;
}

TEST(RunWarningsTest, AQuietRunHasNone) {
  EXPECT_TRUE(run_warnings(quiet()).empty());
  RunFacts unknown_load = quiet();
  unknown_load.load_average.reset();
  EXPECT_TRUE(run_warnings(unknown_load).empty());
}

// Each rule on its own, just beyond its threshold and just within it.
TEST(RunWarningsTest, EachRuleGoesByItsThreshold) {
  const struct {
    const char* name;
    void (*change)(RunFacts&);
    std::vector<std::string> codes;
  } cases[] = {
      // 3 % of 2.0 s is 0.06 s: 1.93 s of CPU time lost 3.5 %; 1.87 s of 1.92 s lost 2.6 %.
      {"PreemptedBeyond",
       [](RunFacts& f) { f.spans[2] = 2.0, f.usage[2] = ran(1.93); },
       {"preempted"}},
      {"PreemptedWithin", [](RunFacts& f) { f.spans[2] = 1.92, f.usage[2] = ran(1.87); }, {}},
      // Median 1.91, MAD 0.01, widened by 5 / 3: 2.0 scores 3.64; a fast 1.80 is no outlier.
      {"OutlierBeyond",
       [](RunFacts& f) { f.spans[3] = 2.0, f.usage[3] = ran(1.99); },
       {"outliers"}},
      {"FastPassIsNoOutlier", [](RunFacts& f) { f.spans[3] = 1.80, f.usage[3] = ran(1.79); }, {}},
      // Ten passes 10 ms apart, each slower than the last, trend; nine are too few to tell.
      {"DriftBeyond",
       [](RunFacts& f) {
         f.spans.clear();
         f.usage.clear();
         for (int i = 0; i < 10; ++i) {
           f.spans.push_back(1.90 + 0.01 * i);
           f.usage.push_back(ran(f.spans.back()));
         }
       },
       {"drift"}},
      {"DriftOfNinePasses",
       [](RunFacts& f) {
         f.spans.clear();
         f.usage.clear();
         for (int i = 0; i < 9; ++i) {
           f.spans.push_back(1.90 + 0.01 * i);
           f.usage.push_back(ran(f.spans.back()));
         }
       },
       {}},
      // The first 2.2 against the others' median of 1.915: 14.9 % slower, and an outlier too;
      // 2.1 against 1.915 is 9.7 %, within.
      {"SlowFirstBeyond",
       [](RunFacts& f) { f.spans[0] = 2.2, f.usage[0] = ran(2.19); },
       {"outliers", "slow_first_pass"}},
      {"SlowFirstWithin",
       [](RunFacts& f) {
         f.spans = {2.1, 1.7, 2.3, 1.9, 1.93};
         for (std::size_t i = 0; i < f.spans.size(); ++i)
           f.usage[i] = ran(f.spans[i]);
       },
       {}},
      {"SlowFirstOfTwoIsNotTold",
       [](RunFacts& f) {
         f.spans = {3.0, 1.9};
         f.usage = {ran(3.0), ran(1.9)};
       },
       {}},
      // 16 processors: 15.1 leaves 0.9 free, 14.9 leaves 1.1. At the end, after 9.56 s of
      // passes, the run's own thread adds 1 - e^(-9.56 / 60) = 0.147: 15.3 leaves 0.85 free,
      // 15.0 leaves 1.15.
      {"HighLoadBeyond", [](RunFacts& f) { f.load_average = 15.1; }, {"high_load"}},
      {"HighLoadWithin", [](RunFacts& f) { f.load_average = 14.9; }, {}},
      {"HighLoadAtTheEnd", [](RunFacts& f) { f.end_load_average = 15.3; }, {"high_load"}},
      {"HighLoadWithinAtTheEnd", [](RunFacts& f) { f.end_load_average = 15.0; }, {}},
      // --runs=auto that counted its most passes (here 5), and not when Ctrl-C stopped it there
      // or it stopped short of its most.
      {"PrecisionNotReached",
       [](RunFacts& f) { f.automatic = true, f.precision = 0.01, f.most_runs = 5; },
       {"precision_not_reached"}},
      {"PrecisionStoppedByCtrlC",
       [](RunFacts& f) {
         f.automatic = true, f.precision = 0.01, f.most_runs = 5, f.complete = false;
       },
       {}},
      {"PrecisionHeldBeforeTheMost",
       [](RunFacts& f) { f.automatic = true, f.precision = 0.01, f.most_runs = 100; },
       {}},
      {"Terminal", [](RunFacts& f) { f.drew_on_terminal = true; }, {"terminal_output"}},
      // Four copies: a scaling of 4.01 is beyond linear, 4.0 is not; a copy's pass with 10.5 %
      // of its span lost is pre-empted, one with 9.5 % is not.
      {"AboveLinearBeyond", [](RunFacts& f) { with_copies(f, 4.01); }, {"above_linear"}},
      {"AboveLinearWithin", [](RunFacts& f) { with_copies(f, 4.0); }, {}},
      {"CopyPreemptedBeyond",
       [](RunFacts& f) {
         with_copies(f, 3.5);
         f.jobs.copies[2].usage[1] = ran(1.93);
       },
       {"copies_preempted"}},
      // A quota of half a processor slows a single run; 4 processors' time is enough for four
      // copies, 3.5 is not.
      {"QuotaBelowOne", [](RunFacts& f) { f.quota_processors = 0.5; }, {"cpu_quota"}},
      {"QuotaOfOne", [](RunFacts& f) { f.quota_processors = 1; }, {}},
      {"QuotaForCopies",
       [](RunFacts& f) {
         with_copies(f, 3.5);
         f.quota_processors = 4;
       },
       {}},
      {"QuotaBelowCopies",
       [](RunFacts& f) {
         with_copies(f, 3.5);
         f.quota_processors = 3.5;
       },
       {"cpu_quota"}},
      {"CopyPreemptedWithin",
       [](RunFacts& f) {
         with_copies(f, 3.5);
         f.jobs.copies[2].usage[1] = ran(1.95);
       },
       {}},
  };
  for (const auto& c : cases) {
    RunFacts facts = quiet();
    c.change(facts);
    EXPECT_EQ(codes_of(run_warnings(facts)), c.codes) << c.name;
  }
}

// Copies 2 and 4 lost 25 % and 15 % of a pass's span.
TEST(RunWarningsTest, TheCopiesWarningsNameTheCopiesAndTheScaling) {
  RunFacts facts = quiet();
  with_copies(facts, 4.2);
  facts.jobs.copies[1].usage[0] = ran(1.5);
  facts.jobs.copies[3].usage[2] = ran(1.7);
  std::vector<std::string> lines;
  for (const Warning& warning : run_warnings(facts))
    lines.push_back(warning_line(warning));
  const std::vector<std::string> expected = {
      "quorlane: warning: the 4 copies together gave 4.20 \u00d7 the copy alone, more than "
      "linear: the copy alone ran slower than the copies did, so the scaling overstates what "
      "this machine gives\n",
      "quorlane: warning: copies 2 and 4 of the 4 together were pre-empted: copy 2 lost 25 % of "
      "a pass's span to other work, so the copies' sum falls short of what the machine gives "
      "them; a pass counts as pre-empted past 3 %\n"};
  EXPECT_EQ(lines, expected);
}

// Worked by hand. Sorted, 1.92 1.93 1.93 1.94 1.95 2.412 4.102: median 1.94, MAD 0.01, so
// 2.412 scores 31.8 and 4.102 scores 145.8. Pass 3 ran 1.862 s of 4.102 s (54.6 % lost), pass 5
// 1.6 s of 1.94 s (17.5 %). The others than the first have the median (1.93 + 1.94) / 2.
TEST(RunWarningsTest, SentencesNameThePassesAndTheFigures) {
  RunFacts facts = quiet();
  facts.spans = {2.412, 1.93, 4.102, 1.92, 1.94, 1.93, 1.95};
  facts.usage.clear();
  for (const double span : facts.spans)
    facts.usage.push_back(ran(span));
  facts.usage[2] = {.user_seconds = 1.8,
                    .system_seconds = 0.062,
                    .involuntary_context_switches = 312,
                    .steal_seconds = 0.25};
  facts.usage[4] = ran(1.6);
  facts.warmup_passes = 1;
  facts.load_average = 15.75;
  const std::vector<Warning> warnings = run_warnings(facts);
  std::vector<std::string> lines;
  for (const Warning& warning : warnings)
    lines.push_back(warning_line(warning));
  const std::vector<std::string> expected = {
      "quorlane: warning: 2 of 7 counted passes were pre-empted (passes 3 and 5): pass 3 had "
      "1.862 s of CPU time in a span of 4.102 s, 55 % of it lost to other work (312 involuntary "
      "context switches, 0.250 s stolen by the hypervisor); a pass counts as pre-empted past "
      "3 %\n",
      "quorlane: warning: 2 of 7 counted passes are outliers, their modified Z-score above 3.5: "
      "passes 1 (2.412 s) and 3 (4.102 s) against a median of 1.940 s; a quiet machine gives "
      "steadier passes\n",
      "quorlane: warning: the first counted pass took 2.412 s, 25 % longer than the median of "
      "the others (1.935 s): the machine may still have been warming up (caches, clock "
      "frequency); more warm-up would tell (--warmup=2)\n",
      "quorlane: warning: the load average was 15.75 at the start with 16 processors online, "
      "leaving less than 1 free: the run shared its processors with other work\n",
  };
  EXPECT_EQ(lines, expected);

  RunFacts one = quiet();
  one.spans = {3.0};
  one.usage = {ran(1.5, 90)};
  ASSERT_EQ(run_warnings(one).size(), 1u);
  EXPECT_EQ(run_warnings(one)[0].message,
            "the pass was pre-empted: it had 1.500 s of CPU time in a span of 3.000 s, 50 % of "
            "it lost to other work (90 involuntary context switches); a pass counts as "
            "pre-empted past 3 %");

  RunFacts rising = quiet();
  rising.spans = {1.90, 1.91, 1.92, 1.93, 1.94, 1.95, 1.96, 1.97, 1.98, 1.99};
  rising.usage.clear();
  for (const double span : rising.spans)
    rising.usage.push_back(ran(span));
  rising.automatic = true;
  rising.precision = 0.001;
  rising.most_runs = 10;
  rising.end_load_average = 15.5;
  lines.clear();
  for (const Warning& warning : run_warnings(rising))
    lines.push_back(warning_line(warning));
  // S = 45 of ten passes: (45 - 1) / sqrt(125) = 3.94; the lag-1 correlation of the ranks 1 to
  // 10 is 0.70. The series took 19.45 s, of which the thread's own share of the end's load is
  // 1 - e^(-19.45 / 60) = 0.277. The interval of ten passes, the 2nd to the 9th, is 1.91 to
  // 1.98 about 1.945: 1.80 % of it.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "quorlane: warning: the passes are not independent: they slow down across "
                       "the series (Mann-Kendall score 3.94, beyond 2.58), and each leans on the "
                       "one before (lag-1 correlation of ranks 0.70, above 0.64); the intervals "
                       "take them for independent draws and are narrower than they should be; "
                       "separate sittings tell more\n",
                       "quorlane: warning: the load average was 15.50 at the end with 16 "
                       "processors online, 15.22 of it other work, leaving less than 1 free: the "
                       "run shared its processors with other work\n",
                       "quorlane: warning: --runs=auto stopped at its most, 10 passes, before the "
                       "median's interval held within \u00b10.1 % (\u00b11.80 % at the end): the "
                       "passes spread more than the precision asked allows\n"}));
}

}  // namespace
}  // namespace quorlane
