// compare --format=svg: each row of the comparison as a row of the picture, with its passes,
// what is doubtful in it and what differs, and its speed.
#include "app/compare/compare_picture.h"
#include "app/compare/export/exporters.h"
#include "app/compare/export/shown_figures.h"

namespace quorlane {

std::string svg_comparison(const Comparison& comparison) {
  std::vector<PictureRow> rows;
  for (const ComparedRun& run : comparison.runs) {
    std::vector<std::string> detail = {std::to_string(run.statistics.count) +
                                       (run.statistics.count == 1 ? " pass" : " passes")};
    for (const RowNote& note : run.notes) {
      if (note.code != "one_pass") detail.push_back(note.whole());
    }
    if (!run.differences.empty()) {
      std::vector<std::string> fields;
      for (const RunDifference& difference : run.differences)
        fields.emplace_back(difference.shown);
      detail.push_back("differs in " + joined(fields, ", "));
    }
    PictureRow row;
    row.name = run.name;
    row.detail = joined(detail, "; ");
    row.pass_seconds = run.pass_seconds;
    row.median_seconds = run.statistics.median;
    if (run.median_interval)
      row.median_interval = {run.median_interval->low, run.median_interval->high};
    if (run.baseline || !run.ratio_interval) {
      row.speed = ratio_text(run.ratio);
    } else {
      row.speed = ratio_text(run.ratio) + " " + ratio_interval_text(run);
    }
    row.verdict = verdict_text(run);
    rows.push_back(std::move(row));
  }
  return comparison_picture(rows);
}

}  // namespace quorlane
