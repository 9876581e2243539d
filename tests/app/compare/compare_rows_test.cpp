// The rows of a comparison: the names given by the file's stems and the runs' labels, the
// ratio and its interval against the fastest, and the notes on a doubtful row.
#include "app/compare/compare_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

NamedReport named(std::string path, std::vector<double> passes,
                  std::optional<std::string> label = std::nullopt) {
  NamedReport report;
  report.path = std::move(path);
  report.report.format = 2;
  report.report.pass_seconds = std::move(passes);
  report.report.conditions.label = std::move(label);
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

// The fastest comes first, and each row after it has its ratio, with an interval where both
// have six passes or more; the conditions that differ are taken from the first row's.
TEST(CompareRowsTest, RatesEachRowAgainstTheFastest) {
  std::vector<NamedReport> reports = {named("slow.json", {2, 2, 2, 2, 2, 4}),
                                      named("fast.json", {1, 1, 1, 1, 1, 1}),
                                      named("few.json", {3, 3, 3})};
  reports[0].report.conditions.display = "window";
  reports[1].report.conditions.display = "none";
  name_reports(reports);
  const std::vector<ComparedRun> runs = compared_runs(reports);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].name, "fast");
  EXPECT_TRUE(runs[0].first);
  EXPECT_EQ(runs[0].ratio, 1);
  EXPECT_FALSE(runs[0].ratio_interval.has_value());
  EXPECT_TRUE(runs[0].median_interval.has_value());

  EXPECT_EQ(runs[1].name, "slow");
  EXPECT_EQ(runs[1].ratio, 2);
  ASSERT_TRUE(runs[1].ratio_interval.has_value());
  EXPECT_EQ(runs[1].ratio_interval->low, 2);  // worked in ratio_interval_test.cpp
  EXPECT_EQ(runs[1].ratio_interval->high, 3);
  ASSERT_EQ(runs[1].differences.size(), 1u);
  EXPECT_EQ(difference_text(runs[1].differences[0]), "display: window, not none");

  EXPECT_EQ(runs[2].name, "few");
  EXPECT_EQ(runs[2].ratio, 3);
  EXPECT_FALSE(runs[2].ratio_interval.has_value());
  EXPECT_FALSE(runs[2].median_interval.has_value());
}

std::vector<std::string> note_codes(const ComparedRun& run) {
  std::vector<std::string> codes;
  for (const RowNote& note : run.notes)
    codes.emplace_back(note.code);
  return codes;
}

// One pass, one file under two paths, a copy of a report, a stopped series and a run that
// warned are each flagged, whatever the row is compared with.
TEST(CompareRowsTest, FlagsDoubtfulRows) {
  std::vector<NamedReport> reports = {named("first.json", {1, 1.1, 1.2, 1.3, 1.4, 1.5}),
                                      named("link.json", {1, 1.1, 1.2, 1.3, 1.4, 1.5}),
                                      named("copy.json", {1, 1.1, 1.2, 1.3, 1.4, 1.5}),
                                      named("one.json", {2}),
                                      named("stopped.json", {3, 3}),
                                      named("warned.json", {4})};
  reports[0].file = reports[1].file = FileIdentity{.device = 8, .inode = 1234};
  reports[2].file = FileIdentity{.device = 8, .inode = 99};
  for (NamedReport& report : reports)
    report.report.conditions.started_at = "2026-12-24T06:40:00Z";
  reports[4].report.conditions.complete = false;
  reports[5].report.conditions.warning_codes = {"preempted", "outliers"};
  name_reports(reports);
  const std::vector<ComparedRun> runs = compared_runs(reports);
  ASSERT_EQ(runs.size(), 6u);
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
  // The same passes but another start is another run that happened to measure the same.
  reports[2].report.conditions.started_at = "2026-12-24T07:00:00Z";
  EXPECT_TRUE(compared_runs(reports)[2].notes.empty());
}

}  // namespace
}  // namespace quorlane
