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
      // 10 % of 2.0 s is 0.2 s: 1.79 s of CPU time lost 10.5 %, 1.81 s 9.5 %.
      {"PreemptedBeyond",
       [](RunFacts& f) { f.spans[2] = 2.0, f.usage[2] = ran(1.79); },
       {"preempted"}},
      {"PreemptedWithin", [](RunFacts& f) { f.spans[2] = 1.92, f.usage[2] = ran(1.74); }, {}},
      // Median 1.91, MAD 0.01: 1.93 scores 1.35; 2.0 scores 6.07.
      {"OutlierBeyond",
       [](RunFacts& f) { f.spans[3] = 2.0, f.usage[3] = ran(1.99); },
       {"outliers"}},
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
      // 16 processors: 15.6 leaves 0.4 free, 15.4 leaves 0.6.
      {"HighLoadBeyond", [](RunFacts& f) { f.load_average = 15.6; }, {"high_load"}},
      {"HighLoadWithin", [](RunFacts& f) { f.load_average = 15.4; }, {}},
      {"Terminal", [](RunFacts& f) { f.drew_on_terminal = true; }, {"terminal_output"}},
      // Four copies: a scaling of 4.01 is beyond linear, 4.0 is not; a copy's pass with 10.5 %
      // of its span lost is pre-empted, one with 9.5 % is not.
      {"AboveLinearBeyond", [](RunFacts& f) { with_copies(f, 4.01); }, {"above_linear"}},
      {"AboveLinearWithin", [](RunFacts& f) { with_copies(f, 4.0); }, {}},
      {"CopyPreemptedBeyond",
       [](RunFacts& f) {
         with_copies(f, 3.5);
         f.jobs.copies[2].usage[1] = ran(1.79);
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
         f.jobs.copies[2].usage[1] = ran(1.81);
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
      "them; a pass counts as pre-empted past 10 %\n"};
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
      "10 %\n",
      "quorlane: warning: 2 of 7 counted passes are outliers, their modified Z-score beyond 3.5: "
      "passes 1 (2.412 s) and 3 (4.102 s) against a median of 1.940 s; a quiet machine gives "
      "steadier passes\n",
      "quorlane: warning: the first counted pass took 2.412 s, 25 % longer than the median of "
      "the others (1.935 s): the machine may still have been warming up (caches, clock "
      "frequency); more warm-up would tell (--warmup=2)\n",
      "quorlane: warning: the load average was 15.75 at the start with 16 processors online, "
      "leaving less than 0.5 of one free: the run shared its processor with other work\n",
  };
  EXPECT_EQ(lines, expected);

  RunFacts one = quiet();
  one.spans = {3.0};
  one.usage = {ran(1.5, 90)};
  ASSERT_EQ(run_warnings(one).size(), 1u);
  EXPECT_EQ(run_warnings(one)[0].message,
            "the pass was pre-empted: it had 1.500 s of CPU time in a span of 3.000 s, 50 % of "
            "it lost to other work (90 involuntary context switches); a pass counts as "
            "pre-empted past 10 %");
}

}  // namespace
}  // namespace quorlane
