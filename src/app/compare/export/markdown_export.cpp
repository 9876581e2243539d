// compare --format=markdown: the table for a document, every text from a report in it shown
// as itself, with the remarks under it as a list.
#include <cctype>
#include <string_view>

#include "app/compare/export/exporters.h"
#include "app/compare/export/table_rows.h"
#include "platform/console/shown_text.h"

namespace quorlane {
namespace {

// `text`, as shown_escaped leaves it, for a cell of a Markdown table, to be shown as itself:
// every ASCII punctuation character behind a backslash, which CommonMark and GitHub's tables
// show as the character itself, so that no link, autolink, emphasis, code, entity, HTML or cell
// break comes of it; and an "@" after a character that an e-mail address may hold in a code
// span of its own, since GitHub makes a link of an address whatever is escaped in it.
std::string markdown_cell(const std::string& text) {
  constexpr std::string_view punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
  const auto in_address = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '+' || c == '-' ||
           c == '_';
  };
  std::string cell;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@' && i > 0 && in_address(text[i - 1])) {
      cell += "`@`";
      continue;
    }
    if (punctuation.find(text[i]) != std::string_view::npos) cell += '\\';
    cell += text[i];
  }
  return cell;
}

// Text from a report, in a cell of the table or a line under it.
std::string markdown_escaped(const std::string& text) {
  return markdown_cell(shown_escaped(text));
}

}  // namespace

std::string markdown_comparison(const Comparison& comparison) {
  const bool jobs = any_jobs(comparison.runs);
  std::string text =
      "| Report | Passes | Median | 95 % interval | Relative speed | Verdict | Processor |";
  text += jobs ? " Copies at once | Scaling |\n" : "\n";
  text += jobs ? "|:---|---:|---:|---:|:---|:---|:---|:---|:---|\n"
               : "|:---|---:|---:|---:|:---|:---|:---|\n";
  for (const ComparedRun& run : comparison.runs) {
    std::string line = "|";
    TableRow cells = table_row(run, markdown_escaped);
    if (jobs) {
      const TableRow more = jobs_cells(run);
      cells.insert(cells.end(), more.begin(), more.end());
    }
    for (const std::string& cell : cells)
      line += " " + cell + " |";
    text += line + "\n";
  }
  return text + remarks_text(comparison.runs, markdown_escaped, true);
}

}  // namespace quorlane
