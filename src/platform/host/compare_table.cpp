// The rows of a comparison from the reports' passes, and their three written forms.
#include "platform/host/compare_table.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/console/shown_text.h"

namespace quorlane {
namespace {

// `value` with `decimals` after the point, however many digits come before it.
std::string fixed(double value, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
  return text;
}

std::string seconds_text(double seconds) {
  return fixed(seconds, 4) + " s";
}

std::string median_text(const SpanStatistics& statistics) {
  return seconds_text(statistics.median) + " ± " +
         seconds_text(statistics.median_absolute_deviation);
}

std::string speed_text(const ComparedRun& run) {
  if (run.fastest) return "1.00 (fastest)";
  return fixed(run.speed.ratio, 2) + " ± " + fixed(run.speed.uncertainty, 2) + " times slower";
}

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

// The columns that `text` takes on a terminal: it is valid UTF-8, as shown_escaped leaves it.
std::size_t columns_of(const std::string& text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    char32_t character = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
      character = (character << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3f);
    columns += static_cast<std::size_t>(character_columns(character));
    at += length;
  }
  return columns;
}

using Row = std::vector<std::string>;

const Row headings = {"report", "passes", "median ± MAD", "minimum", "relative speed", "processor"};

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

Row row_of(const ComparedRun& run, bool markdown) {
  const auto shown = [markdown](const std::string& text) {
    return markdown ? markdown_cell(shown_escaped(text)) : shown_escaped(text);
  };
  return {shown(run.name),
          std::to_string(run.statistics.count),
          median_text(run.statistics),
          seconds_text(run.statistics.minimum),
          speed_text(run),
          shown(run.processor_model)};
}

// Columns two blanks apart, the passes to the right and the rest to the left; the last column
// is not padded.
std::string text_table(const std::vector<ComparedRun>& runs) {
  std::vector<Row> rows = {headings};
  for (const ComparedRun& run : runs)
    rows.push_back(row_of(run, false));
  std::vector<std::size_t> widths(headings.size());
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], columns_of(row[i]));
  }
  std::string text;
  for (const Row& row : rows) {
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
  return text;
}

std::string markdown_table(const std::vector<ComparedRun>& runs) {
  std::string text =
      "| Report | Passes | Median ± MAD | Minimum | Relative speed | Processor |\n"
      "|:---|---:|---:|---:|:---|:---|\n";
  for (const ComparedRun& run : runs) {
    std::string line = "|";
    for (const std::string& cell : row_of(run, true))
      line += " " + cell + " |";
    text += line + "\n";
  }
  return text;
}

std::string json_comparison(const std::vector<ComparedRun>& runs, const ReadReport& work) {
  using Json = nlohmann::ordered_json;
  Json reports = Json::array();
  for (const ComparedRun& run : runs) {
    reports.push_back(
        {{"name", run.name},
         {"path", run.path},
         {"format", run.format},
         {"processor_model", run.processor_model},
         {"passes", run.statistics.count},
         {"median_seconds", run.statistics.median},
         {"median_absolute_deviation_seconds", run.statistics.median_absolute_deviation},
         {"minimum_seconds", run.statistics.minimum},
         {"relative_speed", run.speed.ratio},
         {"relative_speed_uncertainty", run.speed.uncertainty},
         {"fastest", run.fastest}});
  }
  const RunTotals& totals = work.totals;
  const Json comparison = {{"work",
                            {{"totals",
                              {{"viewports", totals.viewports},
                               {"viewport_attempts", totals.viewport_attempts},
                               {"random_draws", totals.random_draws},
                               {"points_plotted", totals.points_plotted},
                               {"points_inside", totals.points_inside}}},
                             {"drawing_digest", work.drawing_digest}}},
                           {"reports", reports}};
  return comparison.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::vector<ComparedRun> compared_runs(const std::vector<NamedReport>& reports) {
  std::vector<ComparedRun> runs;
  for (const NamedReport& named : reports) {
    ComparedRun run;
    run.name = named.name;
    run.path = named.path;
    run.processor_model = named.report.processor_model;
    run.format = named.report.format;
    run.statistics = span_statistics(named.report.pass_seconds).value();
    runs.push_back(std::move(run));
  }
  std::stable_sort(runs.begin(), runs.end(), [](const ComparedRun& a, const ComparedRun& b) {
    return a.statistics.median < b.statistics.median;
  });
  if (runs.empty()) return runs;
  runs.front().fastest = true;
  const SpanStatistics& fastest = runs.front().statistics;
  for (ComparedRun& run : runs) {
    if (run.fastest) continue;
    run.speed = relative_speed(run.statistics.median, run.statistics.median_absolute_deviation,
                               fastest.median, fastest.median_absolute_deviation);
  }
  return runs;
}

std::string comparison_text(const std::vector<ComparedRun>& runs, const ReadReport& work,
                            ComparisonForm form) {
  switch (form) {
    case ComparisonForm::text:
      return text_table(runs);
    case ComparisonForm::markdown:
      return markdown_table(runs);
    case ComparisonForm::json:
      return json_comparison(runs, work);
  }
  return {};
}

}  // namespace quorlane
