// Each report's row worked out from its passes and conditions, against the fastest report's.
#include "app/compare/compare_rows.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <span>

namespace quorlane {
namespace {

struct Row {
  const NamedReport* named = nullptr;
  ComparedRun run;
};

// What is doubtful in `row` by itself, and where it repeats a row above it.
std::vector<RowNote> notes_of(const Row& row, std::span<const Row> above) {
  std::vector<RowNote> notes;
  const ReadReport& report = row.named->report;
  const RunConditions& conditions = report.conditions;
  if (report.pass_seconds.size() == 1) {
    notes.push_back({"one_pass", "one pass only: nothing shows its spread", ""});
  }
  for (const Row& other : above) {
    if (row.named->file && row.named->file == other.named->file) {
      notes.push_back({"same_file", "the same file as ", other.run.name});
      break;
    }
    if (conditions.started_at &&
        conditions.started_at == other.named->report.conditions.started_at &&
        report.pass_seconds == other.named->report.pass_seconds) {
      notes.push_back(
          {"same_run", "a copy of one report: the same start and passes as ", other.run.name});
      break;
    }
  }
  if (conditions.complete == false) {
    notes.push_back(
        {"stopped",
         "its series was stopped after " + std::to_string(report.pass_seconds.size()) + " passes",
         ""});
  }
  if (!conditions.warning_codes.empty()) {
    std::string codes;
    for (std::size_t i = 0; i < conditions.warning_codes.size(); ++i)
      codes += (i > 0 ? ", " : "") + conditions.warning_codes[i];
    notes.push_back({"warned", "its run warned: ", codes});
  }
  return notes;
}

}  // namespace

void name_reports(std::vector<NamedReport>& reports) {
  std::map<std::string, int> stems;
  for (NamedReport& named : reports) {
    named.name = std::filesystem::path(named.path).stem().string();
    ++stems[named.name];
  }
  // The reports of a shared stem, or of none, offer their labels instead; a label is taken
  // where it is neither another report's stem nor another's label too.
  const auto shared = [&](const NamedReport& named) {
    return named.name.empty() || stems[named.name] > 1;
  };
  std::map<std::string, int> labels;
  for (const NamedReport& named : reports) {
    if (shared(named) && named.report.conditions.label) ++labels[*named.report.conditions.label];
  }
  for (NamedReport& named : reports) {
    if (!shared(named)) continue;
    const std::optional<std::string>& label = named.report.conditions.label;
    const bool label_tells = label && !label->empty() && labels[*label] == 1 &&
                             !(stems.contains(*label) && stems[*label] == 1);
    named.name = label_tells ? *label : named.path;
  }
}

std::vector<ComparedRun> compared_runs(const std::vector<NamedReport>& reports) {
  std::vector<Row> rows;
  for (const NamedReport& named : reports) {
    Row row{.named = &named, .run = {}};
    ComparedRun& run = row.run;
    run.name = named.name;
    run.path = named.path;
    run.processor_model = named.report.processor_model;
    run.label = named.report.conditions.label;
    run.format = named.report.format;
    run.place = run_place(named.report.conditions);
    run.pass_seconds = named.report.pass_seconds;
    run.statistics = span_statistics(run.pass_seconds).value();
    run.median_interval = run.statistics.median_interval;
    run.jobs = named.report.jobs;
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.run.statistics.median < b.run.statistics.median;
  });
  std::vector<ComparedRun> runs;
  if (rows.empty()) return runs;
  rows.front().run.first = true;
  const ComparedRun& first = rows.front().run;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ComparedRun& run = rows[i].run;
    run.notes = notes_of(rows[i], std::span<const Row>(rows.data(), i));
    if (run.first) continue;
    run.ratio = run.statistics.median / first.statistics.median;
    run.ratio_interval = ratio_interval(run.pass_seconds, first.pass_seconds);
    run.differences =
        run_differences(rows[i].named->report.conditions, rows.front().named->report.conditions);
  }
  for (Row& row : rows)
    runs.push_back(std::move(row.run));
  return runs;
}

}  // namespace quorlane
