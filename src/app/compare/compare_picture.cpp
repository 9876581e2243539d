// The comparison's picture laid out: a title, one band per report as tall as its detail's
// lines, and the axis of seconds that they share at the foot.
#include "app/compare/compare_picture.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/console/shown_text.h"
#include "platform/files/plot_axis.h"
#include "platform/files/svg_document.h"

namespace quorlane {
namespace {

constexpr double picture_width = 1000;
constexpr double margin = 16;
constexpr double header_height = 64;
constexpr double row_height = 44;  // of a row whose detail takes one line; each more takes:
constexpr double detail_line_height = 14;
constexpr double plot_left = 250;   // after the names
constexpr double plot_right = 710;  // before the speeds
constexpr double speed_left = 730;
constexpr double footer_height = 56;
constexpr double dot_radius = 3.5;
constexpr double dot_spread = 16;  // the height over which a row's dots are spread
constexpr int most_ticks = 8;
// A name is cut to what its column holds at 13 pixels; a detail is wrapped to lines of what
// it holds at 11.
constexpr std::size_t name_characters = 30;
constexpr std::size_t detail_characters = 40;
// A digit of the ticks' 11-pixel DejaVu Sans is 7 pixels wide; neighbouring tick texts keep
// at least the gap apart.
constexpr double tick_character_width = 7;
constexpr double tick_text_gap = 8;

const char* const style_sheet =
    "text { font-family: 'DejaVu Sans', Verdana, sans-serif; fill: #1a202c; }\n"
    ".background { fill: #ffffff; }\n"
    ".title { font-size: 16px; font-weight: bold; }\n"
    ".legend, .detail, .verdict { font-size: 11px; fill: #4a5568; }\n"
    ".name, .speed { font-size: 13px; }\n"
    ".stripe { fill: #f4f6f9; }\n"
    ".grid { stroke: #d9dee5; stroke-width: 1; }\n"
    ".axis { stroke: #4a5568; stroke-width: 1; }\n"
    ".tick { font-size: 11px; fill: #4a5568; }\n"
    ".interval { fill: #ed8936; fill-opacity: 0.35; }\n"
    ".pass { fill: #2b6cb0; fill-opacity: 0.6; }\n"
    ".median { stroke: #1a202c; stroke-width: 2; }\n";

// The number of characters (not bytes) of UTF-8 text.
std::size_t characters_of(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

// `text` cut to `most` characters: its end kept, where a path tells one file from another,
// after an ellipsis.
std::string cut_to_end(const std::string& text, std::size_t most) {
  if (characters_of(text) <= most) return text;
  std::size_t seen = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && ++seen == most - 1) {
      return "…" + text.substr(i);
    }
  }
  return text;
}

// The pieces of `text` that no line may break: each whole UTF-8 sequence, or byte that is not
// one, with the continuation bytes that follow it.
std::vector<std::string_view> characters_in(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
      ++end;
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

// The characters that `text` takes when shown, escapes and all.
std::size_t shown_characters(std::string_view text) {
  return characters_of(shown_escaped(text));
}

// `text` in lines of at most `most` characters as shown, each broken after a blank where it
// has one (the blank kept at its end, so that the lines one after another are the text) and
// else where the line is full.
std::vector<std::string> wrapped(const std::string& text, std::size_t most) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t width = 0;
  std::size_t after_blank = 0;  // where the line may break: after its last blank, 0 for none
  for (const std::string_view piece : characters_in(text)) {
    const std::size_t piece_width = shown_characters(piece);
    if (piece != " " && !line.empty() && width + piece_width > most) {
      const std::size_t cut_at = after_blank > 0 ? after_blank : line.size();
      lines.push_back(line.substr(0, cut_at));
      line.erase(0, cut_at);
      width = shown_characters(line);
      after_blank = 0;
    }
    line += piece;
    width += piece_width;
    if (piece == " ") after_blank = line.size();
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// A pass's height within its row: spread by the fractional parts of multiples of the golden
// ratio, which never repeat and fill the height evenly, so that passes of one span stay apart.
double spread_offset(std::size_t pass) {
  const double golden = 0.6180339887498949;
  double whole = 0;
  return (std::modf(static_cast<double>(pass) * golden, &whole) - 0.5) * dot_spread;
}

// Whether each tick's text, centred under it, stays clear of its neighbours'.
bool tick_texts_fit(const PlotAxis& axis) {
  std::size_t widest = 0;
  for (const double tick : axis.ticks)
    widest = std::max(widest, axis.tick_text(tick).size());
  const double room = static_cast<double>(widest) * tick_character_width + tick_text_gap;
  for (std::size_t i = 1; i < axis.ticks.size(); ++i) {
    if (axis.position(axis.ticks[i], plot_left, plot_right) -
            axis.position(axis.ticks[i - 1], plot_left, plot_right) <
        room) {
      return false;
    }
  }
  return true;
}

PlotAxis axis_of(const std::vector<PictureRow>& rows) {
  double least = 0;
  double greatest = 0;
  bool any = false;
  const auto take = [&](double value) {
    least = any ? std::min(least, value) : value;
    greatest = any ? std::max(greatest, value) : value;
    any = true;
  };
  for (const PictureRow& row : rows) {
    for (const double seconds : row.pass_seconds)
      take(seconds);
    take(row.median_seconds);
    if (row.median_interval) {
      take(row.median_interval->first);
      take(row.median_interval->second);
    }
  }
  // As many ticks as their texts leave room for.
  for (int most = most_ticks;; --most) {
    PlotAxis axis = plot_axis(least, greatest, most);
    if (most <= 2 || tick_texts_fit(axis)) return axis;
  }
}

}  // namespace

std::string comparison_picture(const std::vector<PictureRow>& rows) {
  // Each row as tall as its detail's lines make it, the rows one under another.
  std::vector<std::vector<std::string>> details;
  std::vector<double> tops;
  std::vector<double> heights;
  double rows_bottom = header_height;
  for (const PictureRow& row : rows) {
    details.push_back(wrapped(row.detail, detail_characters));
    tops.push_back(rows_bottom);
    heights.push_back(row_height +
                      detail_line_height * static_cast<double>(details.back().size() - 1));
    rows_bottom += heights.back();
  }
  const double height = rows_bottom + footer_height;
  SvgDocument picture(picture_width, height, "quorlane compare", style_sheet);
  picture.rectangle(0, 0, picture_width, height, "background");
  picture.text(margin, 28, "quorlane compare", TextAnchor::start, "title");
  picture.text(margin, 48,
               "Each report's passes (dots), their median (bar) and its 95 % interval (band), "
               "fastest first",
               TextAnchor::start, "legend");

  const PlotAxis axis = axis_of(rows);
  const auto x_of = [&](double seconds) { return axis.position(seconds, plot_left, plot_right); };
  for (std::size_t i = 1; i < rows.size(); i += 2)
    picture.rectangle(0, tops[i], picture_width, heights[i], "stripe");
  for (const double tick : axis.ticks)
    picture.line(x_of(tick), header_height, x_of(tick), rows_bottom, "grid");

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PictureRow& row = rows[i];
    const double top = tops[i];
    const double middle = top + heights[i] / 2;
    picture.text(margin, top + 19, cut_to_end(row.name, name_characters), TextAnchor::start,
                 "name");
    picture.text_lines(margin, top + 35, detail_line_height, details[i], TextAnchor::start,
                       "detail");
    if (row.median_interval) {
      const double low = x_of(row.median_interval->first);
      picture.rectangle(low, middle - dot_spread / 2 - 2, x_of(row.median_interval->second) - low,
                        dot_spread + 4, "interval");
    }
    for (std::size_t pass = 0; pass < row.pass_seconds.size(); ++pass) {
      picture.circle(x_of(row.pass_seconds[pass]), middle + spread_offset(pass), dot_radius,
                     "pass");
    }
    picture.line(x_of(row.median_seconds), top + 6, x_of(row.median_seconds), top + heights[i] - 6,
                 "median");
    picture.text(speed_left, top + 19, row.speed, TextAnchor::start, "speed");
    picture.text(speed_left, top + 35, row.verdict, TextAnchor::start, "verdict");
  }

  picture.line(plot_left, rows_bottom, plot_right, rows_bottom, "axis");
  for (const double tick : axis.ticks) {
    picture.line(x_of(tick), rows_bottom, x_of(tick), rows_bottom + 5, "axis");
    picture.text(x_of(tick), rows_bottom + 19, axis.tick_text(tick), TextAnchor::middle, "tick");
  }
  picture.text((plot_left + plot_right) / 2, rows_bottom + 40, "seconds per pass (monotonic clock)",
               TextAnchor::middle, "legend");
  return picture.text_of_document();
}

}  // namespace quorlane
