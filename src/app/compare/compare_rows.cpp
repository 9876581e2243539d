// Each report's row worked out from its sittings and conditions, against the baseline's.
#include "app/compare/compare_rows.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <span>

#include "benchmark/multiple_comparisons.h"
#include "benchmark/sitting_interval.h"
#include "report/report_reader.h"

namespace quorlane {
namespace {

// Turns the loaded reports into the rows that the comparison prints. A first step gives each
// report a name that tells it from the others; a second, which copies those names, sums up each
// report's passes, moves the baseline to the front and measures the other rows against it. Rows
// and their sittings are kept in two parallel lists, so any reordering must be done to both. Each
// working row points back at its report, which must stay in place until the rows are finished.
struct Row {
  const NamedReport* named = nullptr;
  ComparedRun run;
};

// What is doubtful in `row` by itself, and where it repeats a row above it.
std::vector<RowNote> notes_of(const Row& row, std::span<const Row> above) {
  std::vector<RowNote> notes;
  const std::vector<double>& spans = row.run.pass_seconds;
  const RunConditions& conditions = row.named->conditions;
  if (spans.size() == 1) {
    notes.push_back({"one_pass", "one pass only: nothing shows its spread", ""});
  }
  for (const Row& other : above) {
    // Two reports without a file identity would compare equal, so the identity must be present
    // before it counts as a match.
    if (row.named->file && row.named->file == other.named->file) {
      notes.push_back({"same_file", "the same file as ", other.run.name});
      // One repeat is enough to tell: the search ends at the first matching row above.
      break;
    }
    if (conditions.started_at && conditions.started_at == other.named->conditions.started_at &&
        spans == other.run.pass_seconds) {
      notes.push_back(
          {"same_run", "a copy of one report: the same start and passes as ", other.run.name});
      break;
    }
  }
  if (conditions.complete == false) {
    notes.push_back({"stopped",
                     "its series was stopped after " + std::to_string(spans.size()) + " passes",
                     ""});
  }
  if (!conditions.warning_codes.empty()) {
    std::string codes;
    for (std::size_t i = 0; i < conditions.warning_codes.size(); ++i)
      codes += (i > 0 ? ", " : "") + conditions.warning_codes[i];
    notes.push_back({"warned", "its run warned: ", codes});
  }
  // This code is also in the list of the "warned" note, so such a run gets both notes.
  for (const std::string& code : conditions.warning_codes) {
    if (code == "precision_not_reached") {
      notes.push_back({"imprecise",
                       "its passes stopped at --runs=auto's cap short of the precision asked", ""});
    }
  }
  return notes;
}

}  // namespace

// The stems are all counted before any name changes, since whether a stem is shared depends on
// every report. With a/run.json and b/run.json, "run" counts 2: labels "old" and "new" become the
// names, but if both are labelled "old" each falls back to its path.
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
    // Only reports that need another name offer a label, so the label of a report that keeps its
    // stem blocks nobody.
    if (shared(named) && named.conditions.label) ++labels[*named.conditions.label];
  }
  for (NamedReport& named : reports) {
    if (!shared(named)) continue;
    const std::optional<std::string>& label = named.conditions.label;
    // A label equal to a stem that several reports share is still accepted, because those reports
    // give that stem up; one equal to a stem held by a single report is not.
    const bool label_tells = label && !label->empty() && labels[*label] == 1 &&
                             !(stems.contains(*label) && stems[*label] == 1);
    named.name = label_tells ? *label : named.path;
  }
}

namespace {

// The interval of `run`'s ratio against `baseline`'s at `confidence`: between sittings where
// both have two or more, else between all their passes.
std::optional<RatioInterval> interval_against(const Row& run, const Row& baseline,
                                              const std::vector<Sitting>& sittings,
                                              const std::vector<Sitting>& baseline_sittings,
                                              double confidence) {
  // One sitting on either side is enough to fall back to the passes.
  if (sittings.size() >= 2 && baseline_sittings.size() >= 2)
    return sitting_ratio_interval(sittings, baseline_sittings, confidence);
  return ratio_interval(run.run.pass_seconds, baseline.run.pass_seconds, confidence);
}

}  // namespace

std::vector<ComparedRun> compared_runs(const std::vector<NamedReport>& reports,
                                       const VerdictRule& rule) {
  std::vector<Row> rows;
  std::vector<std::vector<Sitting>> sittings;
  for (const NamedReport& named : reports) {
    Row row{.named = &named, .run = {}};
    ComparedRun& run = row.run;
    run.name = named.name;
    run.path = named.path;
    run.processor_model = named.report.host.processor_model;
    run.label = named.conditions.label;
    run.format = named.report.format;
    run.place = run_place(named.conditions);
    run.pass_seconds = pass_spans(named.report);
    // An empty result would throw here, which is why every report must hold at least one pass.
    run.statistics = span_statistics(run.pass_seconds).value();
    run.median_interval = run.statistics.median_interval;
    if (named.report.jobs && named.report.jobs->figures.copies > 1)
      run.jobs = named.report.jobs->figures;
    run.threshold = rule.threshold;
    sittings.push_back(sitting_spans(named.report));
    run.sittings = static_cast<int>(sittings.back().size());
    run.spread = sitting_spread(sittings.back());
    rows.push_back(std::move(row));
  }
  std::vector<ComparedRun> runs;
  if (rows.empty()) return runs;
  std::size_t fastest = 0;
  // The strict comparison leaves the mark with the earlier report on a tie. It is set before the
  // reordering and moves with its row.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].run.statistics.median < rows[fastest].run.statistics.median) fastest = i;
  }
  rows[fastest].run.fastest = true;
  // The baseline first, the others after it in the order given.
  const std::size_t base = rule.baseline < rows.size() ? rule.baseline : 0;
  // Moves one element to the front and keeps the order of the rest: with base 2, A B C D becomes C
  // A B D.
  std::rotate(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(base),
              rows.begin() + static_cast<std::ptrdiff_t>(base) + 1);
  std::rotate(sittings.begin(), sittings.begin() + static_cast<std::ptrdiff_t>(base),
              sittings.begin() + static_cast<std::ptrdiff_t>(base) + 1);
  rows.front().run.baseline = true;
  const Row& baseline = rows.front();
  // Each comparison's interval at 95 % gives its p-value, which ranks it for Holm's levels.
  std::vector<double> p_values;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::optional<RatioInterval> plain =
        interval_against(rows[i], baseline, sittings[i], sittings[0], ratio_interval_confidence);
    // A comparison without an interval counts as 1, the weakest evidence, and still takes its
    // place so that entry i - 1 belongs to row i.
    p_values.push_back(plain ? plain->p_value : 1.0);
  }
  const std::vector<double> confidences = holm_confidences(p_values, ratio_interval_confidence);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ComparedRun& run = rows[i].run;
    // Only the rows before this one are passed, so of two copies the later row carries the note.
    run.notes = notes_of(rows[i], std::span<const Row>(rows.data(), i));
    // The baseline keeps its default ratio of 1 and has no entry in the confidences, where i - 1
    // would run below zero.
    if (run.baseline) continue;
    run.confidence = confidences[i - 1];
    // The same test as in interval_against, so that the ratio and its interval rest on the same
    // unit; the two must change together.
    const bool by_sittings = sittings[i].size() >= 2 && sittings[0].size() >= 2;
    run.ratio = by_sittings ? sitting_ratio(sittings[i], sittings[0])
                            : run.statistics.median / baseline.run.statistics.median;
    // Worked out a second time, now at the row's own confidence from Holm's rule; the first
    // interval served only for its p-value.
    run.ratio_interval =
        interval_against(rows[i], baseline, sittings[i], sittings[0], run.confidence);
    run.verdict = row_verdict(run.ratio_interval, !by_sittings, rule.threshold);
    run.differences = run_differences(rows[i].named->conditions, baseline.named->conditions);
  }
  // Moved out only now, since the notes and ratios above still read the names, passes and medians
  // of other rows.
  for (Row& row : rows)
    runs.push_back(std::move(row.run));
  return runs;
}

}  // namespace quorlane
