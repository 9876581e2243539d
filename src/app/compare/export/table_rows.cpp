// A table's cells and the remarks under it, for the text and the Markdown tables.
#include "app/compare/export/table_rows.h"

#include "app/compare/export/shown_figures.h"

namespace quorlane {
namespace {

// The row's notes, then what differs from the first row, each as a sentence of its own.
std::vector<std::string> remarks_of(const ComparedRun& run, Escaping shown) {
  std::vector<std::string> remarks;
  // The spread comes first, and is left out when empty, as for a row of one sitting: pushed
  // anyway, it would leave a stray "; " in the joined line and keep the row from counting as one
  // without remarks.
  if (const std::string spread = spread_text(run); !spread.empty()) remarks.push_back(spread);
  for (const RowNote& note : run.notes)
    remarks.push_back(note.text + shown(note.about));
  for (const RunDifference& difference : run.differences) {
    // The wording of difference_text, built here instead so that both values pass through the
    // table's escaping: "display: window at scale 3, not none".
    remarks.push_back(std::string(difference.shown) + ": " + shown(difference.value) + ", not " +
                      shown(difference.first));
  }
  return remarks;
}

}  // namespace

// One heading for each cell of table_row, in the same order. The text table sizes its widths by
// the heading row and sets column 1, the passes, to the right, so a column added or moved here
// must change in table_row and there too.
const TableRow table_headings = {"report",         "passes",  "median",   "95 % interval",
                                 "relative speed", "verdict", "processor"};

TableRow table_row(const ComparedRun& run, Escaping shown) {
  return {shown(run.name),
          std::to_string(run.statistics.count),
          seconds_text(run.statistics.median),
          median_interval_text(run),
          speed_text(run),
          verdict_text(run),
          shown(run.processor_model)};
}

bool any_jobs(const std::vector<ComparedRun>& runs) {
  for (const ComparedRun& run : runs) {
    if (run.jobs) return true;
  }
  return false;
}

const TableRow jobs_headings = {"copies at once", "scaling"};

namespace {

std::string interval_text(const std::optional<FigureInterval>& interval, double unit) {
  // `unit` divides both ends before they are rounded: 600000000 with a unit of 1e6 is written
  // "600.000", while a scaling keeps its size with a unit of 1.
  if (!interval) return "(too few passes)";
  return "(" + fixed(interval->low / unit, 3) + " \u2026 " + fixed(interval->high / unit, 3) + ")";
}

}  // namespace

TableRow jobs_cells(const ComparedRun& run) {
  // Two cells even without jobs, to match jobs_headings, since one row with jobs gives the two
  // columns to the whole table.
  if (!run.jobs) return {"-", "-"};
  const JobsFigures& jobs = *run.jobs;
  return {std::to_string(jobs.copies) + ": " + fixed(jobs.together_points_per_second / 1e6, 3) +
              " million points/s " + interval_text(jobs.together_points_per_second_interval, 1e6),
          fixed(jobs.scaling, 3) + " \u00d7 " + interval_text(jobs.scaling_interval, 1)};
}

std::string remarks_text(const std::vector<ComparedRun>& runs, Escaping shown, bool markdown) {
  std::string lines;
  for (const ComparedRun& run : runs) {
    const std::vector<std::string> remarks = remarks_of(run, shown);
    if (remarks.empty()) continue;
    lines += (markdown ? "- **" + shown(run.name) + "**: " : shown(run.name) + ": ") +
             joined(remarks, "; ") + "\n";
  }
  if (lines.empty()) return lines;
  // Some row has left a line by now, so `runs` is not empty and front() exists. The first row is
  // the one named as the baseline.
  const std::string heading =
      runs.size() == 1 ? "What is doubtful in it:"
                       : "What is doubtful in a row, and what in it differs from the baseline (" +
                             shown(runs.front().name) + "):";
  return "\n" + heading + "\n" + (markdown ? "\n" : "") + lines;
}

}  // namespace quorlane
