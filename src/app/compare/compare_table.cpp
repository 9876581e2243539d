// The rows of a comparison written out: as a table of text or Markdown with the remarks under
// it, as JSON, or as the picture.
#include "app/compare/compare_table.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/compare/compare_picture.h"
#include "benchmark/named_totals.h"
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

// Seconds to the tenth of a millisecond; ratios to the thousandth, which a careful series of
// passes can tell apart.
std::string seconds_text(double seconds) {
  return fixed(seconds, 4) + " s";
}
std::string ratio_text(double ratio) {
  return fixed(ratio, 3);
}

std::string median_interval_text(const ComparedRun& run) {
  if (!run.median_interval) return "too few passes";
  return fixed(run.median_interval->low, 4) + " … " + seconds_text(run.median_interval->high);
}

// The ratio's interval in brackets, or why there is none.
std::string ratio_interval_text(const ComparedRun& run) {
  if (!run.ratio_interval) return "(too few passes for an interval)";
  return "(" + ratio_text(run.ratio_interval->low) + " … " + ratio_text(run.ratio_interval->high) +
         ")";
}

// What the ratio says: the fastest, slower, or no measurable difference.
std::string verdict_text(const ComparedRun& run) {
  if (run.first) return "fastest";
  if (run.ratio_interval && run.ratio_interval->holds_one()) return "no measurable difference";
  return "times slower";
}

std::string speed_text(const ComparedRun& run) {
  if (run.first) return ratio_text(1) + " (fastest)";
  if (run.ratio_interval && run.ratio_interval->holds_one()) {
    return ratio_text(run.ratio) + " " + ratio_interval_text(run) + ": no measurable difference";
  }
  return ratio_text(run.ratio) + " times slower " + ratio_interval_text(run);
}

// The row's notes, then what differs from the first row, each as a sentence of its own, with
// the text from reports in it made fit to show by `outside`.
std::vector<std::string> remarks_of(const ComparedRun& run,
                                    std::string (*outside)(const std::string&)) {
  std::vector<std::string> remarks;
  for (const RowNote& note : run.notes)
    remarks.push_back(note.text + outside(note.about));
  for (const RunDifference& difference : run.differences) {
    remarks.push_back(std::string(difference.shown) + ": " + outside(difference.value) + ", not " +
                      outside(difference.first));
  }
  return remarks;
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i)
    text += (i > 0 ? between : "") + parts[i];
  return text;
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

const Row headings = {"report", "passes", "median", "95 % interval", "relative speed", "processor"};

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

// Text from a report, shown escaped: on a terminal, and for Markdown, in a cell of its table
// or a line under it.
std::string shown_escaped_text(const std::string& text) {
  return shown_escaped(text);
}
std::string markdown_escaped(const std::string& text) {
  return markdown_cell(shown_escaped(text));
}

Row row_of(const ComparedRun& run, bool markdown) {
  const auto shown = [markdown](const std::string& text) {
    return markdown ? markdown_escaped(text) : shown_escaped(text);
  };
  return {shown(run.name),
          std::to_string(run.statistics.count),
          seconds_text(run.statistics.median),
          median_interval_text(run),
          speed_text(run),
          shown(run.processor_model)};
}

// Under the table, a line for each row that has something to tell, after one that says what
// the differences are taken from; a table of one row has only its doubts to tell.
std::string remarks_text(const std::vector<ComparedRun>& runs, bool markdown) {
  const auto outside = markdown ? markdown_escaped : shown_escaped_text;
  std::string lines;
  for (const ComparedRun& run : runs) {
    const std::vector<std::string> remarks = remarks_of(run, outside);
    if (remarks.empty()) continue;
    lines += (markdown ? "- **" + outside(run.name) + "**: " : outside(run.name) + ": ") +
             joined(remarks, "; ") + "\n";
  }
  if (lines.empty()) return lines;
  const std::string heading =
      runs.size() == 1 ? "What is doubtful in it:"
                       : "What is doubtful in a row, and what in it differs from the first (" +
                             outside(runs.front().name) + "):";
  return "\n" + heading + "\n" + (markdown ? "\n" : "") + lines;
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
  return text + remarks_text(runs, false);
}

std::string markdown_table(const std::vector<ComparedRun>& runs) {
  std::string text =
      "| Report | Passes | Median | 95 % interval | Relative speed | Processor |\n"
      "|:---|---:|---:|---:|:---|:---|\n";
  for (const ComparedRun& run : runs) {
    std::string line = "|";
    for (const std::string& cell : row_of(run, true))
      line += " " + cell + " |";
    text += line + "\n";
  }
  return text + remarks_text(runs, true);
}

using Json = nlohmann::ordered_json;

Json optional_json(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// The bytes of `path` as numbers where the text that JSON gives of it would name another file:
// bytes that are not UTF-8, which the text carries as U+FFFD. Null where the text is the path.
Json path_bytes_json(const std::string& path) {
  const std::string text = Json(path).dump(-1, ' ', false, Json::error_handler_t::replace);
  if (Json::parse(text).get<std::string>() == path) return nullptr;
  Json bytes = Json::array();
  for (const char byte : path)
    bytes.push_back(static_cast<unsigned char>(byte));
  return bytes;
}

Json report_json(const ComparedRun& run) {
  Json differences = Json::array();
  for (const RunDifference& difference : run.differences) {
    differences.push_back(
        {{"field", difference.field}, {"value", difference.value}, {"first", difference.first}});
  }
  Json notes = Json::array();
  for (const RowNote& note : run.notes)
    notes.push_back({{"code", note.code}, {"message", note.whole()}});
  const auto interval_end = [&](double RatioInterval::*end) {
    return run.ratio_interval ? std::optional<double>((*run.ratio_interval).*end) : std::nullopt;
  };
  const auto median_end = [&](double MedianInterval::*end) {
    return run.median_interval ? std::optional<double>((*run.median_interval).*end) : std::nullopt;
  };
  return {{"name", run.name},
          {"path", run.path},
          {"path_bytes", path_bytes_json(run.path)},
          {"label", run.label ? Json(*run.label) : Json(nullptr)},
          {"format", run.format},
          {"ran", run_place_key(run.place)},
          {"processor_model", run.processor_model},
          {"passes", run.statistics.count},
          {"median_seconds", run.statistics.median},
          {"median_low_seconds", optional_json(median_end(&MedianInterval::low))},
          {"median_high_seconds", optional_json(median_end(&MedianInterval::high))},
          {"median_absolute_deviation_seconds", run.statistics.median_absolute_deviation},
          {"minimum_seconds", run.statistics.minimum},
          {"ratio", run.ratio},
          {"ratio_low", optional_json(interval_end(&RatioInterval::low))},
          {"ratio_high", optional_json(interval_end(&RatioInterval::high))},
          {"measurable_difference",
           run.ratio_interval ? Json(!run.ratio_interval->holds_one()) : Json(nullptr)},
          {"fastest", run.first},
          {"differences", differences},
          {"notes", notes}};
}

std::string json_comparison(const std::vector<ComparedRun>& runs, const ReadReport& work) {
  Json reports = Json::array();
  for (const ComparedRun& run : runs)
    reports.push_back(report_json(run));
  Json totals = Json::object();
  for (const NamedTotal& total : named_totals) {
    if (holds_total(work.format, total))
      totals[std::string(total.name)] = work.totals.*total.member;
  }
  const Json comparison = {
      {"work", {{"totals", std::move(totals)}, {"drawing_digest", work.drawing_digest}}},
      {"ratio_interval",
       {{"confidence", ratio_interval_confidence}, {"resamples", ratio_resamples}}},
      {"reports", reports}};
  return comparison.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string picture(const std::vector<ComparedRun>& runs) {
  std::vector<PictureRow> rows;
  for (const ComparedRun& run : runs) {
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
    if (run.first || !run.ratio_interval) {
      row.speed = ratio_text(run.ratio);
    } else {
      row.speed = ratio_text(run.ratio) + " " + ratio_interval_text(run);
    }
    row.verdict = verdict_text(run);
    if (!run.first && !run.ratio_interval) row.verdict += " (no interval: too few passes)";
    rows.push_back(std::move(row));
  }
  return comparison_picture(rows);
}

}  // namespace

std::string comparison_text(const std::vector<ComparedRun>& runs, const ReadReport& work,
                            ComparisonForm form) {
  switch (form) {
    case ComparisonForm::text:
      return text_table(runs);
    case ComparisonForm::markdown:
      return markdown_table(runs);
    case ComparisonForm::json:
      return json_comparison(runs, work);
    case ComparisonForm::svg:
      return picture(runs);
  }
  return {};
}

}  // namespace quorlane
