// compare --format=text: the table in columns for a terminal, counted in the columns that its
// characters take there, with the remarks under it.
#include <locale.h>
#include <wchar.h>

#include <algorithm>

#include "app/compare/export/exporters.h"
#include "app/compare/export/table_rows.h"
#include "platform/console/shown_text.h"

namespace quorlane {
namespace {

// The columns that a character takes on a terminal, as the C library's UTF-8 locale gives
// them: 0 for a combining mark, 2 for an East Asian wide character; 1 for one that it gives no
// width (a terminal shows such a character as a box), and for each where the locale is missing.
int character_columns(char32_t character) {
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) return 1;
  const locale_t previous = ::uselocale(utf8);
  const int columns = ::wcwidth(static_cast<wchar_t>(character));
  ::uselocale(previous);
  return columns < 0 ? 1 : columns;
}

std::string shown_escaped_text(const std::string& text) {
  return shown_escaped(text);
}

}  // namespace

std::size_t columns_of(const std::string& text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const ShownCharacter character = shown_character_at(text, at);
    columns += static_cast<std::size_t>(character_columns(character.code_point));
    at += character.length;
  }
  return columns;
}

// Columns two blanks apart, the passes to the right and the rest to the left; the last column
// is not padded.
std::string text_comparison(const Comparison& comparison) {
  const bool jobs = any_jobs(comparison.runs);
  std::vector<TableRow> rows = {table_headings};
  if (jobs) rows.front().insert(rows.front().end(), jobs_headings.begin(), jobs_headings.end());
  for (const ComparedRun& run : comparison.runs) {
    rows.push_back(table_row(run, shown_escaped_text));
    if (!jobs) continue;
    const TableRow cells = jobs_cells(run);
    rows.back().insert(rows.back().end(), cells.begin(), cells.end());
  }
  std::vector<std::size_t> widths(rows.front().size());
  for (const TableRow& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], columns_of(row[i]));
  }
  std::string text;
  for (const TableRow& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string padding(widths[i] - columns_of(row[i]), ' ');
      if (i > 0) line += "  ";
      line += i == 1 ? padding + row[i] : row[i] + (i + 1 < row.size() ? padding : "");
    }
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    text += line + "\n";
  }
  return text + remarks_text(comparison.runs, shown_escaped_text, false);
}

}  // namespace quorlane
