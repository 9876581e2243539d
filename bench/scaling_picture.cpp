// The scaling of a machine as a picture: the reports of quorlane --jobs at several counts of
// copies, each copy count's multiple of the copy alone with its 95 % interval, beside the
// reference loop's multiples on the same processors and the line of linear scaling, drawn as
// SVG by the same code as compare's picture.
//   quorlane_scaling_picture [--reference=FILE] REPORT.json... > scaling.svg
// FILE holds the reference loop's multiples, a line each: the copies and the multiple.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/plot_axis.h"
#include "platform/files/svg_document.h"

namespace {

using quorlane::PlotAxis;
using quorlane::SvgDocument;
using quorlane::TextAnchor;

// Reads one report per argument, turns each into a point of copies against multiple, and writes
// the points as an SVG picture to standard output. main starts its series with the copy alone at
// 1, adds what point_of takes from each report, gets the reference loop's series from
// reference_points where asked, and sorts both by copies. The axes are made from the sorted
// series, so all reading comes before any drawing. An argument that cannot be used ends the run
// with 2 before anything is written.
struct Point {
  int copies = 1;
  double multiple = 1;
  std::optional<double> low;
  std::optional<double> high;
};

// The plot's area runs from 72 to 664 across and from 72 to 424 down; the margins around it hold
// the title, the legends and the tick texts.
constexpr double width = 720;
constexpr double height = 480;
constexpr double left = 72;
constexpr double right = width - 56;
constexpr double top = 72;
constexpr double bottom = height - 56;

// The selectors are the class names that main and draw_series pass to the SVG calls, so a name has
// to change in both places. By SVG's defaults a line whose class sets no stroke is not drawn at
// all, and a circle without a fill turns black.
const char* const style_sheet =
    "text { font-family: 'DejaVu Sans', Verdana, sans-serif; fill: #1a202c; }\n"
    ".background { fill: #ffffff; }\n"
    ".title { font-size: 16px; font-weight: bold; }\n"
    ".legend, .tick { font-size: 11px; fill: #4a5568; }\n"
    ".grid { stroke: #d9dee5; stroke-width: 1; }\n"
    ".axis { stroke: #4a5568; stroke-width: 1; }\n"
    ".linear { stroke: #a0aec0; stroke-width: 1.5; stroke-dasharray: 6 4; }\n"
    ".interval { stroke: #ed8936; stroke-width: 3; }\n"
    ".point { fill: #2b6cb0; }\n"
    ".step { stroke: #2b6cb0; stroke-width: 2; }\n"
    ".reference { fill: #2f855a; }\n"
    ".reference-step { stroke: #2f855a; stroke-width: 2; stroke-dasharray: 2 3; }\n";

// `processor` is written only once a report has been read through, so after several reports it
// holds the model of the last one, which main puts in the title.
std::optional<Point> point_of(const std::string& path, std::string& processor) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  // Parsing without exceptions gives a discarded value for broken JSON. A file that cannot be
  // opened leaves the text empty and ends the same way, as none.
  const nlohmann::json report = nlohmann::json::parse(text.str(), nullptr, false);
  if (report.is_discarded() || !report.contains("jobs")) return std::nullopt;
  const nlohmann::json& scaling = report["jobs"]["scaling"];
  Point point{.copies = report["jobs"]["copies"].get<int>(),
              .multiple = scaling["multiple"].get<double>(),
              .low = std::nullopt,
              .high = std::nullopt};
  // Where the interval is no object, null for instance, low and high stay empty, and main draws
  // the dot without a bar.
  if (scaling["multiple_interval"].is_object()) {
    point.low = scaling["multiple_interval"]["low"].get<double>();
    point.high = scaling["multiple_interval"]["high"].get<double>();
  }
  processor = report["host"]["processor_model"].get<std::string>();
  return point;
}

// The reference loop's multiples from `path`, a line each ("8 7.91"); none where it reads not.
std::optional<std::vector<Point>> reference_points(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  // The loop alone is 1 by definition, so the series starts there and the file needs no line for
  // one copy.
  std::vector<Point> points{
      {.copies = 1, .multiple = 1, .low = std::nullopt, .high = std::nullopt}};
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    Point point;
    // One bad line refuses the whole file, a blank line included, since no number can be read from
    // it. The negated comparison also refuses a multiple that is not a number.
    if (!(fields >> point.copies >> point.multiple) || point.copies < 1 || !(point.multiple > 0)) {
      return std::nullopt;
    }
    points.push_back(point);
  }
  return points;
}

// The line through `points` of class `step`, and a dot of class `dot` at each, labelled above
// and to its left (`above`) or below and to its right.
void draw_series(SvgDocument& svg, const std::vector<Point>& points, const PlotAxis& x,
                 const PlotAxis& y, const char* step, const char* dot, bool above) {
  // Each segment joins a point to the one before it, so the points must come sorted by copies.
  // Starting at 1 leaves an empty series or a single point without a line.
  for (std::size_t i = 1; i < points.size(); ++i) {
    // bottom is passed before top because SVG's y grows downwards: the axis' 0 belongs at 424 and
    // its end at 72.
    svg.line(x.position(points[i - 1].copies, left, right),
             y.position(points[i - 1].multiple, bottom, top),
             x.position(points[i].copies, left, right), y.position(points[i].multiple, bottom, top),
             step);
  }
  for (const Point& point : points) {
    const double at = x.position(point.copies, left, right);
    const double level = y.position(point.multiple, bottom, top);
    svg.circle(at, level, 4, dot);
    char label[32];
    std::snprintf(label, sizeof label, "%.2f", point.multiple);
    if (above) {
      svg.text(at - 6, level - 6, label, TextAnchor::end, "tick");
    } else {
      // The text's baseline lies 16 below the dot's centre: with type 11 high its top stays about
      // 5 below, clear of the dot's radius of 4.
      svg.text(at + 6, level + 16, label, TextAnchor::start, "tick");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The copy alone is the measure of every multiple, so it stands at exactly 1 with an interval of
  // no width. It also keeps `points` from being empty, which points.back() below relies on.
  std::vector<Point> points{{.copies = 1, .multiple = 1, .low = 1.0, .high = 1.0}};
  std::vector<Point> reference;
  std::string processor;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with("--reference=")) {
      const std::string path = argument.substr(std::string_view("--reference=").size());
      std::optional<std::vector<Point>> read = reference_points(path);
      if (!read) {
        std::cerr << "scaling_picture: " << path << " holds no reference loop's multiples\n";
        return 2;
      }
      reference = std::move(*read);
    } else if (std::optional<Point> point = point_of(argv[i], processor)) {
      points.push_back(*point);
    } else {
      std::cerr << "scaling_picture: " << argv[i] << " is no report of quorlane --jobs\n";
      return 2;
    }
  }
  const auto by_copies = [](const Point& a, const Point& b) { return a.copies < b.copies; };
  std::sort(points.begin(), points.end(), by_copies);
  std::sort(reference.begin(), reference.end(), by_copies);
  // After the sort the last point has the most copies, and never fewer than the starting point's
  // 1, so the axes always have a length.
  int most_copies = points.back().copies;
  if (!reference.empty()) most_copies = std::max(most_copies, reference.back().copies);
  // Starting from the copies keeps the end of the linear line inside the plot; the interval's
  // upper end can raise it further. With 8 copies and a high of 8.3 the axis must reach 8.3, not
  // 8.
  double greatest = most_copies;
  for (const Point& point : points)
    greatest = std::max(greatest, point.high.value_or(point.multiple));
  for (const Point& point : reference)
    greatest = std::max(greatest, point.multiple);
  const PlotAxis x = quorlane::plot_axis(0, most_copies, 10);
  const PlotAxis y = quorlane::plot_axis(0, greatest, 8);

  SvgDocument svg(width, height, "quorlane --jobs: scaling against one copy alone", style_sheet);
  // SVG paints in document order, so the background comes first, then the grid, the axes and the
  // intervals, and the dots last.
  svg.rectangle(0, 0, width, height, "background");
  svg.text(left, 28, "Copies at once against one copy alone: " + processor, TextAnchor::start,
           "title");
  svg.text(left, 44,
           "points per second as a multiple of one copy's: quorlane's (blue) with its 95 % "
           "interval; dashed: linear",
           TextAnchor::start, "legend");
  if (!reference.empty()) {
    svg.text(left, 58,
             "green: the reference loop's, its copies on the processors that quorlane's copies had",
             TextAnchor::start, "legend");
  }
  for (const double tick : y.ticks) {
    const double at = y.position(tick, bottom, top);
    svg.line(left, at, right, at, "grid");
    svg.text(left - 8, at + 4, y.tick_text(tick), TextAnchor::end, "tick");
  }
  for (const double tick : x.ticks) {
    const double at = x.position(tick, left, right);
    svg.line(at, bottom, at, bottom + 4, "axis");
    svg.text(at, bottom + 18, x.tick_text(tick), TextAnchor::middle, "tick");
  }
  svg.line(left, bottom, right, bottom, "axis");
  svg.line(left, top, left, bottom, "axis");
  svg.text((left + right) / 2, height - 14, "copies at once (--jobs)", TextAnchor::middle,
           "legend");
  // Linear scaling means n copies give n times one copy, so the line runs from 0, 0 to most_copies
  // on both axes.
  svg.line(x.position(0, left, right), y.position(0, bottom, top),
           x.position(most_copies, left, right), y.position(most_copies, bottom, top), "linear");
  for (const Point& point : points) {
    if (!point.low || !point.high) continue;
    const double at = x.position(point.copies, left, right);
    svg.line(at, y.position(*point.low, bottom, top), at, y.position(*point.high, bottom, top),
             "interval");
  }
  // The reference loop, which scales at least as well, labelled above, the program below.
  draw_series(svg, reference, x, y, "reference-step", "reference", true);
  // Drawn last, so that quorlane's own line and dots stay visible where the two series meet.
  draw_series(svg, points, x, y, "step", "point", false);
  std::cout << svg.text_of_document();
  return std::cout.good() ? 0 : 1;
}
