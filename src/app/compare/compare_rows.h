// The rows of a comparison: each report's passes summed up with the interval of their median,
// its time against the baseline's with the interval of that ratio and the verdict it gives,
// what sets its run apart from the baseline's, and what is doubtful in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/compare/row_verdict.h"
#include "app/compare/run_differences.h"
#include "benchmark/ratio_interval.h"
#include "benchmark/sitting_interval.h"
#include "benchmark/statistics.h"
#include "report/report_reader.h"
#include "report/run_conditions.h"

namespace quorlane {

// Which file a report was read from, so that one file given twice is known under two paths.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct NamedReport {
  std::string name;  // as the table shows it (name_reports)
  std::string path;  // as it was given
  std::optional<FileIdentity> file;
  RunReport report;
  RunConditions conditions;  // run_conditions(report)
};

// Names each report by its file's stem (the name without its folders and last extension).
// Where two or more reports have one stem, each of them is named by its run's label where
// that label is no other report's name, and else by its path as given.
void name_reports(std::vector<NamedReport>& reports);

// Something doubtful about a row, told whatever the other rows are: `text`, then `about`, the
// text from outside that it names (another row's name, the codes of warnings), if any.
struct RowNote {
  // "one_pass", "same_file", "same_run", "stopped", "warned", "imprecise"
  std::string_view code;
  std::string text;   // "one pass only: nothing shows its spread", "the same file as "
  std::string about;  // "alpha"

  std::string whole() const { return text + about; }
};

struct ComparedRun {
  std::string name;
  std::string path;
  std::string processor_model;
  std::optional<std::string> label;
  int format = 0;
  RunPlace place = RunPlace::native;
  std::vector<double> pass_seconds;  // in the order they ran, every sitting's
  SpanStatistics statistics;         // of the passes
  std::optional<MedianInterval> median_interval;
  int sittings = 1;
  SittingSpread spread;   // within and between its sittings
  bool baseline = false;  // the row that the others are compared with
  bool fastest = false;   // of the least median (the first such row)
  // Its time / the baseline's: of two sittings or more in each, the ratio of the geometric
  // means of the sittings' medians; else the ratio of the medians of all passes.
  double ratio = 1;
  // The ratio's interval, at `confidence`: between sittings where both have two or more
  // (sitting_ratio_interval), else between passes (ratio_interval). None for the baseline and
  // where either has too few passes.
  std::optional<RatioInterval> ratio_interval;
  double confidence = ratio_interval_confidence;  // widened by Holm's rule for 3 rows or more
  double threshold = default_threshold;
  RowVerdict verdict;                      // of the ratio's interval; none for the baseline
  std::vector<RunDifference> differences;  // from the baseline
  std::vector<RowNote> notes;
  std::optional<JobsFigures> jobs;  // the copies together of a run of --jobs; none for one copy
};

struct VerdictRule {
  std::size_t baseline = 0;  // the report that every other is compared with, as given
  double threshold = default_threshold;
};

// The rows, the baseline first and then the others in the order given, each compared with the
// baseline. Every report holds one pass or more.
std::vector<ComparedRun> compared_runs(const std::vector<NamedReport>& reports,
                                       const VerdictRule& rule = {});

}  // namespace quorlane
