// The rows of a comparison: each report's passes summed up with the interval of their median,
// its speed against the first row with the interval of that ratio, what sets its run apart from
// the first row's, and what is doubtful in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/compare/run_differences.h"
#include "benchmark/ratio_interval.h"
#include "benchmark/statistics.h"
#include "report/report_reader.h"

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
  ReadReport report;
};

// Names each report by its file's stem (the name without its folders and last extension).
// Where two or more reports have one stem, each of them is named by its run's label where
// that label is no other report's name, and else by its path as given.
void name_reports(std::vector<NamedReport>& reports);

// Something doubtful about a row, told whatever the other rows are: `text`, then `about`, the
// text from outside that it names (another row's name, the codes of warnings), if any.
struct RowNote {
  std::string_view code;  // "one_pass", "same_file", "same_run", "stopped", "warned"
  std::string text;       // "one pass only: nothing shows its spread", "the same file as "
  std::string about;      // "alpha"

  std::string whole() const { return text + about; }
};

struct ComparedRun {
  std::string name;
  std::string path;
  std::string processor_model;
  std::optional<std::string> label;
  int format = 0;
  RunPlace place = RunPlace::native;
  std::vector<double> pass_seconds;  // in the order they ran
  SpanStatistics statistics;         // of the passes
  std::optional<MedianInterval> median_interval;
  bool first = false;  // the row that the others are compared with: the fastest
  double ratio = 1;    // median / the first row's median
  // The ratio's interval; none for the first row and where either has too few passes.
  std::optional<RatioInterval> ratio_interval;
  std::vector<RunDifference> differences;  // from the first row
  std::vector<RowNote> notes;
  std::optional<ReadJobs> jobs;  // the copies together of a run of --jobs; none for one copy
};

// The rows, fastest (the least median) first; reports of equal medians in the order given.
// Every report holds one pass or more.
std::vector<ComparedRun> compared_runs(const std::vector<NamedReport>& reports);

}  // namespace quorlane
