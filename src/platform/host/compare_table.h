// A comparison of runs that did the same work: one row per report, fastest first, as a text
// table, a Markdown table or JSON.
#pragma once

#include <string>
#include <vector>

#include "benchmark/relative_speed.h"
#include "benchmark/statistics.h"
#include "platform/files/report_reader.h"

namespace quorlane {

enum class ComparisonForm { text, markdown, json };

struct NamedReport {
  std::string name;  // as the table shows it: the file's stem
  std::string path;  // as it was given
  ReadReport report;
};

struct ComparedRun {
  std::string name;
  std::string path;
  std::string processor_model;
  int format = 0;
  SpanStatistics statistics;  // of the passes' monotonic seconds
  RelativeSpeed speed;        // against the fastest; the fastest's own is 1 ± 0
  bool fastest = false;
};

// The rows, fastest (the least median) first; reports of equal medians in the order given.
// Every report holds one pass or more.
std::vector<ComparedRun> compared_runs(const std::vector<NamedReport>& reports);

// The table in `form`, ended by a line break. `work` is the report whose totals and digest
// every row shares (JSON shows them).
std::string comparison_text(const std::vector<ComparedRun>& runs, const ReadReport& work,
                            ComparisonForm form);

}  // namespace quorlane
