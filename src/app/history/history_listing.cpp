// The listing's text, JSON and CSV forms: a row a run, its figures as compare's tables show
// them in the text, and whole in the others.
#include "app/history/history_listing.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/command_line/command_line.h"
#include "app/compare/export/exporters.h"
#include "app/compare/export/shown_figures.h"
#include "platform/console/shown_text.h"

namespace quorlane {
namespace {

using Json = nlohmann::ordered_json;

// Writes stored runs as an aligned text table, a JSON array or CSV, and lists these writers,
// together with svg_history, in the table that history_formats exposes. Each writer depends only
// on the runs passed in and keeps their order. The text form marks absent values with a dash,
// while JSON uses null and CSV an empty field. Columns are spelled out separately in each form, so
// a heading and its cell must be added at the same position.
const std::vector<std::string> headings = {"id",     "started", "label",         "host",    "build",
                                           "passes", "median",  "95 % interval", "warnings"};

std::string interval_text(const StoredRun& run) {
  if (!run.low || !run.high) return "too few passes";
  return fixed(*run.low, 4) + " … " + fixed(*run.high, 4) + " s";
}

std::string or_dash(const std::string& text) {
  return text.empty() ? "-" : text;
}

// Each inner pair starts with a string, so the JSON library builds an object from the braces, and
// ordered_json keeps the keys as written here. The interval is null unless both ends are present.
Json json_of(const StoredRun& run) {
  return {{"id", run.id},
          {"recorded_at", run.recorded_at},
          {"started_at", run.started_at.empty() ? Json(nullptr) : Json(run.started_at)},
          {"label", run.label.empty() ? Json(nullptr) : Json(run.label)},
          {"host", run.host},
          {"processor_model", run.processor_model},
          {"build", run.build},
          {"passes", run.passes},
          {"median_seconds", run.median},
          {"median_interval",
           run.low && run.high ? Json{{"low", *run.low}, {"high", *run.high}, {"confidence", 0.95}}
                               : Json(nullptr)},
          {"warnings", run.warnings}};
}

}  // namespace

std::string text_history(const std::vector<StoredRun>& runs) {
  // The headings go in as the first row, so they are measured and padded like the others; with no
  // runs they are the whole table.
  std::vector<std::vector<std::string>> rows = {headings};
  for (const StoredRun& run : runs) {
    rows.push_back({std::to_string(run.id), or_dash(run.started_at),
                    or_dash(shown_escaped(run.label)), shown_escaped(run.host),
                    shown_escaped(run.build), std::to_string(run.passes), seconds_text(run.median),
                    interval_text(run), run.warnings.empty() ? "-" : joined(run.warnings, ",")});
  }
  // Sized by the headings, so a row must not have more cells than there are headings.
  std::vector<std::size_t> widths(headings.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], columns_of(row[i]));
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Padding counts display columns, not bytes, since cells such as the interval's "…" take
      // several bytes. A one-column cell in a column of width 4 gets 4 - 1 + 2 = 5 blanks. The
      // last cell gets none, which avoids trailing blanks.
      if (i + 1 < row.size()) line += std::string(widths[i] - columns_of(row[i]) + 2, ' ');
    }
    text += line + "\n";
  }
  return text;
}

std::string json_history(const std::vector<StoredRun>& runs) {
  Json list = Json::array();
  for (const StoredRun& run : runs)
    list.push_back(json_of(run));
  // With the replace handler, invalid UTF-8 in a label or host becomes U+FFFD; the default handler
  // would throw.
  return list.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string csv_history(const std::vector<StoredRun>& runs) {
  std::string text =
      "id,recorded_at,started_at,label,host,processor_model,build,passes,"
      "median_seconds,median_interval_low,median_interval_high,warnings\r\n";
  const auto number = [](const std::optional<double>& value) {
    return value ? Json(*value).dump() : std::string();
  };
  for (const StoredRun& run : runs) {
    const std::vector<std::string> cells = {std::to_string(run.id),
                                            run.recorded_at,
                                            run.started_at,
                                            run.label,
                                            run.host,
                                            run.processor_model,
                                            run.build,
                                            std::to_string(run.passes),
                                            Json(run.median).dump(),
                                            number(run.low),
                                            number(run.high),
                                            joined(run.warnings, ",")};
    // Warnings are joined by commas, so cells must pass through csv_field to stay one field each.
    for (std::size_t i = 0; i < cells.size(); ++i)
      text += (i > 0 ? "," : "") + csv_field(cells[i]);
    text += "\r\n";
  }
  return text;
}

namespace {
constexpr HistoryFormat formats[] = {
    {.name = "text", .write = text_history},
    {.name = "json", .write = json_history},
    {.name = "csv", .write = csv_history},
    {.name = "svg", .write = svg_history},
};
}  // namespace

// The span takes its length from the array, so a new row there needs no change here.
const std::span<const HistoryFormat> history_formats = formats;

}  // namespace quorlane
