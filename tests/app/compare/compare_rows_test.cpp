// The rows of a comparison: the names given by the file's stems and the runs' labels, the
// ratio, its interval and its verdict against the baseline, and the notes on a doubtful row.
#include "app/compare/compare_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/spans_report.h"

namespace quorlane {
namespace {

NamedReport named(std::string path, std::vector<double> passes,
                  std::optional<std::string> label = std::nullopt) {
  NamedReport report;
  report.path = std::move(path);
  report.report = testing::spans_report(passes);
  report.conditions.label = std::move(label);
  return report;
}

TEST(CompareRowsTest, NamesByStemThenLabelThenPath) {
  const struct {
    const char* name;
    std::vector<NamedReport> reports;
    std::vector<std::string> names;
  } cases[] = {
      {"stems",
       {named("runs/alpha.json", {1}, "x"), named("beta.json", {1}, "y")},
       {"alpha", "beta"}},
      {"one_stem_two_labels",
       {named("a/run.json", {1}, "alpha"), named("b/run.json", {1}, "beta"),
        named("other.json", {1}, "alpha")},
       {"alpha", "beta", "other"}},
      {"one_stem_one_label",
       {named("a/run.json", {1}, "alpha"), named("b/run.json", {1}, "alpha")},
       {"a/run.json", "b/run.json"}},
      {"one_stem_no_label",
       {named("a/run.json", {1}), named("b/run.json", {1}, "beta")},
       {"a/run.json", "beta"}},
      // A label that is another report's own stem would name two rows alike.
      {"label_is_another_stem",
       {named("a/run.json", {1}, "beta"), named("b/run.json", {1}, "gamma"),
        named("beta.json", {1})},
       {"a/run.json", "gamma", "beta"}},
  };
  for (auto c : cases) {
    name_reports(c.reports);
    std::vector<std::string> names;
    for (const NamedReport& report : c.reports)
      names.push_back(report.name);
    EXPECT_EQ(names, c.names) << c.name;
  }
}

// The baseline (the first given, unless named) comes first and the others follow in the order
// given, each with its ratio to the baseline and an interval where both have six passes or
// more; the conditions that differ are the baseline's. With three rows the most telling
// comparison's interval is widened to 97.5 % (Holm), the other kept at 95 %.
TEST(CompareRowsTest, RatesEachRowAgainstTheBaseline) {
  std::vector<NamedReport> reports = {named("slow.json", {2, 2, 2, 2, 2, 4}),
                                      named("fast.json", {1, 1, 1, 1, 1, 1}),
                                      named("few.json", {3, 3, 3})};
  reports[0].conditions.display = "window";
  reports[1].conditions.display = "none";
  name_reports(reports);
  const std::vector<ComparedRun> runs = compared_runs(reports);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].name, "slow");
  EXPECT_TRUE(runs[0].baseline);
  EXPECT_FALSE(runs[0].fastest);
  EXPECT_EQ(runs[0].ratio, 1);
  EXPECT_FALSE(runs[0].ratio_interval.has_value());
  EXPECT_TRUE(runs[0].median_interval.has_value());

  // The baseline's resampled median is 2, 3 or 4 (worked in ratio_interval_test.cpp): fast's
  // ratio is 1/2, 1/3 or 1/4, the last under 1 % of the time, beyond either level's tail.
  EXPECT_EQ(runs[1].name, "fast");
  EXPECT_TRUE(runs[1].fastest);
  EXPECT_EQ(runs[1].ratio, 0.5);
  ASSERT_TRUE(runs[1].ratio_interval.has_value());
  EXPECT_DOUBLE_EQ(runs[1].ratio_interval->low, 1.0 / 3);
  EXPECT_DOUBLE_EQ(runs[1].ratio_interval->high, 0.5);
  EXPECT_DOUBLE_EQ(runs[1].confidence, 0.975);
  // One sitting each: only a difference wholly beyond 10 % is told, as halving the time is.
  EXPECT_EQ(runs[1].verdict.word, VerdictWord::faster);
  ASSERT_EQ(runs[1].differences.size(), 1u);
  EXPECT_EQ(difference_text(runs[1].differences[0]), "display: none, not window");

  EXPECT_EQ(runs[2].name, "few");
  EXPECT_EQ(runs[2].ratio, 1.5);
  EXPECT_FALSE(runs[2].ratio_interval.has_value());
  EXPECT_DOUBLE_EQ(runs[2].confidence, 0.95);
  EXPECT_EQ(runs[2].verdict.word, VerdictWord::inconclusive);
  EXPECT_EQ(runs[2].verdict.reason, VerdictReason::too_few_passes);
  EXPECT_FALSE(runs[2].median_interval.has_value());

  // Named as the baseline, fast comes first; the others keep their order.
  const std::vector<ComparedRun> against_fast = compared_runs(reports, {.baseline = 1});
  EXPECT_EQ(against_fast[0].name, "fast");
  EXPECT_TRUE(against_fast[0].baseline);
  EXPECT_EQ(against_fast[1].name, "slow");
  EXPECT_EQ(against_fast[1].ratio, 2);
  EXPECT_EQ(against_fast[1].ratio_interval->low, 2);
  EXPECT_EQ(against_fast[1].ratio_interval->high, 3);
  EXPECT_EQ(against_fast[2].name, "few");
}

// Each verdict from the interval, the threshold and whether either row is of one sitting.
TEST(CompareRowsTest, GivesTheVerdictOfTheIntervalAgainstTheThreshold) {
  using enum VerdictWord;
  const struct {
    double low, high;
    bool one_sitting;
    VerdictWord word;
    VerdictReason reason;
  } cases[] = {
      {1.012, 1.036, false, slower, VerdictReason::none},
      {0.964, 0.988, false, faster, VerdictReason::none},
      {0.995, 1.008, false, equivalent, VerdictReason::none},
      // Leaves out 1 but lies within the threshold: too small a difference to report.
      {1.002, 1.009, false, equivalent, VerdictReason::none},
      {0.996, 1.030, false, inconclusive, VerdictReason::none},
      {1.001, 1.010, false, equivalent, VerdictReason::none},
      {1.003, 1.011, false, slower, VerdictReason::none},
      // One sitting: the interval must lie beyond 10 % either way.
      {1.012, 1.036, true, inconclusive, VerdictReason::one_sitting},
      {0.995, 1.008, true, inconclusive, VerdictReason::one_sitting},
      {1.101, 1.2, true, slower, VerdictReason::none},
      {0.7, 0.899, true, faster, VerdictReason::none},
      {1.09, 1.2, true, inconclusive, VerdictReason::one_sitting},
  };
  for (const auto& c : cases) {
    const RowVerdict verdict =
        row_verdict(RatioInterval{.low = c.low, .high = c.high}, c.one_sitting, 0.01);
    EXPECT_EQ(verdict.word, c.word) << c.low << " … " << c.high << " " << c.one_sitting;
    EXPECT_EQ(verdict.reason, c.reason) << c.low << " … " << c.high << " " << c.one_sitting;
  }
  EXPECT_EQ(row_verdict(std::nullopt, false, 0.01).reason, VerdictReason::too_few_passes);
  // A wider threshold makes the same interval the same time.
  EXPECT_EQ(row_verdict(RatioInterval{.low = 0.996, .high = 1.030}, false, 0.05).word, equivalent);
}

std::vector<std::string> note_codes(const ComparedRun& run) {
  std::vector<std::string> codes;
  for (const RowNote& note : run.notes)
    codes.emplace_back(note.code);
  return codes;
}

// One pass, one file under two paths, a copy of a report, a stopped series, a run that warned
// and one whose automatic passes stopped short of their precision are each flagged, whatever
// the row is compared with.
TEST(CompareRowsTest, FlagsDoubtfulRows) {
  std::vector<NamedReport> reports = {named("first.json", {1, 1.1, 1.2, 1.3, 1.4, 1.5}),
                                      named("link.json", {1, 1.1, 1.2, 1.3, 1.4, 1.5}),
                                      named("copy.json", {1, 1.1, 1.2, 1.3, 1.4, 1.5}),
                                      named("one.json", {2}),
                                      named("stopped.json", {3, 3}),
                                      named("warned.json", {4}),
                                      named("imprecise.json", {5})};
  reports[0].file = reports[1].file = FileIdentity{.device = 8, .inode = 1234};
  reports[2].file = FileIdentity{.device = 8, .inode = 99};
  for (NamedReport& report : reports)
    report.conditions.started_at = "2026-12-24T06:40:00Z";
  reports[4].conditions.complete = false;
  reports[5].conditions.warning_codes = {"preempted", "outliers"};
  reports[6].conditions.warning_codes = {"precision_not_reached"};
  name_reports(reports);
  const std::vector<ComparedRun> runs = compared_runs(reports);
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_TRUE(runs[0].notes.empty());
  ASSERT_EQ(note_codes(runs[1]), std::vector<std::string>{"same_file"});
  EXPECT_EQ(runs[1].notes[0].whole(), "the same file as first");
  ASSERT_EQ(note_codes(runs[2]), std::vector<std::string>{"same_run"});
  EXPECT_EQ(runs[2].notes[0].whole(), "a copy of one report: the same start and passes as first");
  ASSERT_EQ(note_codes(runs[3]), std::vector<std::string>{"one_pass"});
  ASSERT_EQ(note_codes(runs[4]), std::vector<std::string>{"stopped"});
  EXPECT_EQ(runs[4].notes[0].whole(), "its series was stopped after 2 passes");
  ASSERT_EQ(note_codes(runs[5]), (std::vector<std::string>{"one_pass", "warned"}));
  EXPECT_EQ(runs[5].notes[1].whole(), "its run warned: preempted, outliers");
  EXPECT_EQ(note_codes(runs[6]), (std::vector<std::string>{"one_pass", "warned", "imprecise"}));
  // The same passes but another start is another run that happened to measure the same.
  reports[2].conditions.started_at = "2026-12-24T07:00:00Z";
  EXPECT_TRUE(compared_runs(reports)[2].notes.empty());
}

}  // namespace
}  // namespace quorlane
