// The scaling of a machine as a picture: the reports of quorlane --jobs at several counts of
// copies, each copy count's multiple of the copy alone with its 95 % interval, beside the line
// of linear scaling, drawn as SVG by the same code as compare's picture.
//   quorlane_scaling_picture REPORT.json... > scaling.svg
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/plot_axis.h"
#include "platform/files/svg_document.h"

namespace {

using quorlane::PlotAxis;
using quorlane::SvgDocument;
using quorlane::TextAnchor;

// Turns each report named on the command line into one point, the copy count against its multiple,
// and writes a single SVG to standard output. The points are sorted by copies first, since the
// axes take their range from them and the connecting lines join neighbours in that order. Drawing
// then goes from back to front: background, grid and axes, the linear line, steps and intervals,
// and last the circles with their labels. The document is printed whole at the end, so a refused
// report leaves standard output empty.
struct Point {
  int copies = 1;
  double multiple = 1;
  // Both ends are set together or both left empty; without them no interval bar is drawn.
  std::optional<double> low;
  std::optional<double> high;
};

constexpr double width = 720;
constexpr double height = 480;
constexpr double left = 72;
constexpr double right = width - 56;
constexpr double top = 56;
// SVG's y grows downwards, so bottom (424) is the larger number and top (56) the smaller.
constexpr double bottom = height - 56;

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
    ".step { stroke: #2b6cb0; stroke-width: 2; }\n";

// Gives no point for a file that cannot be read, is not JSON or has no "jobs"; `processor` is then
// left as it was. Each accepted report overwrites `processor`, so the title shows the model from
// the last one on the command line.
std::optional<Point> point_of(const std::string& path, std::string& processor) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  // The false turns off exceptions: bad text gives a discarded value instead. A file that did not
  // open leaves the text empty, which is no JSON either, and ends in the same refusal.
  const nlohmann::json report = nlohmann::json::parse(text.str(), nullptr, false);
  if (report.is_discarded() || !report.contains("jobs")) return std::nullopt;
  const nlohmann::json& scaling = report["jobs"]["scaling"];
  Point point{.copies = report["jobs"]["copies"].get<int>(),
              .multiple = scaling["multiple"].get<double>(),
              .low = std::nullopt,
              .high = std::nullopt};
  if (scaling["multiple_interval"].is_object()) {
    point.low = scaling["multiple_interval"]["low"].get<double>();
    point.high = scaling["multiple_interval"]["high"].get<double>();
  }
  processor = report["host"]["processor_model"].get<std::string>();
  return point;
}

}  // namespace

int main(int argc, char** argv) {
  // The copy alone is 1 by definition, with an interval of no length. It also keeps the list from
  // being empty, so points.back() below is valid even with no arguments.
  std::vector<Point> points{{.copies = 1, .multiple = 1, .low = 1.0, .high = 1.0}};
  std::string processor;
  for (int i = 1; i < argc; ++i) {
    if (std::optional<Point> point = point_of(argv[i], processor)) {
      points.push_back(*point);
    } else {
      std::cerr << "scaling_picture: " << argv[i] << " is no report of quorlane --jobs\n";
      return 2;
    }
  }
  // After the sort the last point has the most copies, and each point's predecessor is its left
  // neighbour in the picture.
  std::sort(points.begin(), points.end(),
            [](const Point& a, const Point& b) { return a.copies < b.copies; });
  const int most_copies = points.back().copies;
  // Starting from the copy count keeps the end of the linear line on the y axis: with 8 copies at
  // a multiple of 5 the axis must still reach 8.
  double greatest = most_copies;
  for (const Point& point : points)
    greatest = std::max(greatest, point.high.value_or(point.multiple));
  const PlotAxis x = quorlane::plot_axis(0, most_copies, 10);
  const PlotAxis y = quorlane::plot_axis(0, greatest, 8);

  SvgDocument svg(width, height, "quorlane --jobs: scaling against one copy alone", style_sheet);
  svg.rectangle(0, 0, width, height, "background");
  svg.text(left, 28, "Copies at once against one copy alone: " + processor, TextAnchor::start,
           "title");
  svg.text(left, 44,
           "points per second as a multiple of one copy's, with its 95 % interval; "
           "dashed: linear",
           TextAnchor::start, "legend");
  for (const double tick : y.ticks) {
    // Bottom is passed before top so that greater values lie higher up.
    const double at = y.position(tick, bottom, top);
    svg.line(left, at, right, at, "grid");
    // Text hangs from its baseline, so 4 units down centres the 11 px figures on the grid line.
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
  // Joins 0, 0 to the point where the multiple equals the copy count; the two axes have scales of
  // their own, so it need not run at 45 degrees.
  svg.line(x.position(0, left, right), y.position(0, bottom, top),
           x.position(most_copies, left, right), y.position(most_copies, bottom, top), "linear");
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& point = points[i];
    const double at = x.position(point.copies, left, right);
    // The first point has no predecessor to be joined to.
    if (i > 0) {
      const Point& before = points[i - 1];
      svg.line(x.position(before.copies, left, right), y.position(before.multiple, bottom, top), at,
               y.position(point.multiple, bottom, top), "step");
    }
    if (point.low && point.high) {
      svg.line(at, y.position(*point.low, bottom, top), at, y.position(*point.high, bottom, top),
               "interval");
    }
  }
  // A second pass, because SVG paints in document order: circles and labels drawn in the loop
  // above would be crossed by the next point's lines.
  for (const Point& point : points) {
    const double at = x.position(point.copies, left, right);
    const double level = y.position(point.multiple, bottom, top);
    svg.circle(at, level, 4, "point");
    char label[32];
    std::snprintf(label, sizeof label, "%.2f", point.multiple);
    svg.text(at + 6, level - 6, label, TextAnchor::start, "tick");
  }
  std::cout << svg.text_of_document();
  // A failed write, to a full disk for instance, shows in the stream's state and becomes exit
  // status 1; a refused report gives 2.
  return std::cout.good() ? 0 : 1;
}
