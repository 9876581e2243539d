// What the text and the Markdown tables share: the headings, a row's cells, and the remarks
// under the table, with the text from reports in them made fit to show by the table's own
// escaping.
#pragma once

#include <string>
#include <vector>

#include "app/compare/compare_rows.h"

namespace quorlane {

using TableRow = std::vector<std::string>;
using Escaping = std::string (*)(const std::string& text);

// "report", "passes", "median", "95 % interval", "relative speed", "processor".
extern const TableRow table_headings;

TableRow table_row(const ComparedRun& run, Escaping shown);

// Where any row is a run of --jobs, the tables give two columns more after those: the copies'
// summed points per second and their scaling over the copy alone, each with its interval
// ("-" in a row of one copy).
bool any_jobs(const std::vector<ComparedRun>& runs);
// "copies at once", "scaling".
extern const TableRow jobs_headings;
// "15: 617.100 million points/s (600.000 … 650.000)", "12.450 × (10.860 … 15.560)".
TableRow jobs_cells(const ComparedRun& run);

// Under the table, a line for each row that has something to tell, after one that says what
// the differences are taken from; a table of one row has only its doubts to tell. Markdown
// writes the lines as a list, each row's name in bold. Empty where no row has anything to tell.
std::string remarks_text(const std::vector<ComparedRun>& runs, Escaping shown, bool markdown);

}  // namespace quorlane
