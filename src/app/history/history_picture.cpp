// history --format=svg: each host's medians over the time its runs started, a dot each with
// its median's 95 % interval as a bar, joined by a line; the seconds' axis at the left, the
// first and the last start under the plot, a key of the hosts at the right.
#include <algorithm>
#include <ctime>
#include <map>

#include "app/history/history_listing.h"
#include "platform/files/plot_axis.h"
#include "platform/files/svg_document.h"

namespace quorlane {
namespace {

constexpr double picture_width = 1000;
constexpr double picture_height = 420;
constexpr double plot_left = 80;
constexpr double plot_right = 760;
constexpr double plot_top = 56;
constexpr double plot_bottom = 360;
constexpr double key_left = 780;
constexpr double key_line_height = 18;
constexpr double dot_radius = 4;
constexpr int most_ticks = 8;
// The hosts' colours, in the order the key lists them; a ninth host takes the first again.
constexpr int host_colours = 8;

const char* const style_sheet =
    "text { font-family: 'DejaVu Sans', Verdana, sans-serif; fill: #1a202c; }\n"
    ".background { fill: #ffffff; }\n"
    ".title { font-size: 16px; font-weight: bold; }\n"
    ".tick, .legend { font-size: 11px; fill: #4a5568; }\n"
    ".key { font-size: 13px; }\n"
    ".grid { stroke: #d9dee5; stroke-width: 1; }\n"
    ".axis { stroke: #4a5568; stroke-width: 1; }\n"
    ".run { stroke-width: 1.5; }\n"
    ".interval { stroke-width: 2; stroke-opacity: 0.5; }\n"
    ".c0 { fill: #2b6cb0; stroke: #2b6cb0; } .c1 { fill: #c05621; stroke: #c05621; }\n"
    ".c2 { fill: #2f855a; stroke: #2f855a; } .c3 { fill: #6b46c1; stroke: #6b46c1; }\n"
    ".c4 { fill: #b83280; stroke: #b83280; } .c5 { fill: #2c7a7b; stroke: #2c7a7b; }\n"
    ".c6 { fill: #975a16; stroke: #975a16; } .c7 { fill: #4a5568; stroke: #4a5568; }\n"
    ".trend { fill: none; stroke-width: 1; stroke-opacity: 0.6; }\n";

// "2026-12-24T06:40:00Z" as seconds since the epoch; none for a text of another form.
std::optional<double> start_seconds(const std::string& started_at) {
  std::tm time{};
  const char* end = ::strptime(started_at.c_str(), "%Y-%m-%dT%H:%M:%SZ", &time);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return static_cast<double>(::timegm(&time));
}

// A start as the axis writes it: "2026-12-24 06:40".
std::string runs_start_text(double seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  ::gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
  return text;
}

struct Point {
  double time = 0;
  const StoredRun* run = nullptr;
};

}  // namespace

std::string svg_history(const std::vector<StoredRun>& runs) {
  // Each host's runs that name their start, oldest first; the hosts in the order of their
  // first run.
  std::vector<std::string> hosts;
  std::map<std::string, std::vector<Point>> points;
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    const std::optional<double> time = start_seconds(run->started_at);
    if (!time) continue;
    if (!points.contains(run->host)) hosts.push_back(run->host);
    points[run->host].push_back({*time, &*run});
  }
  SvgDocument picture(picture_width, picture_height, "Quorlane: the medians of the history's runs",
                      style_sheet);
  picture.rectangle(0, 0, picture_width, picture_height, "background");
  picture.text(plot_left, 30, "The medians of the history's runs, with their 95 % intervals",
               TextAnchor::start, "title");
  if (hosts.empty()) {
    picture.text(plot_left, plot_top + 20, "no run of the listing names its start",
                 TextAnchor::start, "legend");
    return picture.text_of_document();
  }
  double least = points[hosts[0]][0].run->median, greatest = least;
  double first = points[hosts[0]][0].time, last = first;
  for (const auto& [host, series] : points) {
    for (const Point& point : series) {
      least = std::min(least, point.run->low.value_or(point.run->median));
      greatest = std::max(greatest, point.run->high.value_or(point.run->median));
      first = std::min(first, point.time);
      last = std::max(last, point.time);
    }
  }
  const PlotAxis seconds = plot_axis(least, greatest, most_ticks);
  // One start alone stands in the middle.
  const auto x_of = [&](double time) {
    return last > first ? plot_left + (time - first) / (last - first) * (plot_right - plot_left)
                        : (plot_left + plot_right) / 2;
  };
  const auto y_of = [&](double value) { return seconds.position(value, plot_bottom, plot_top); };
  for (const double tick : seconds.ticks) {
    picture.line(plot_left, y_of(tick), plot_right, y_of(tick), "grid");
    picture.text(plot_left - 8, y_of(tick) + 4, seconds.tick_text(tick) + " s", TextAnchor::end,
                 "tick");
  }
  picture.line(plot_left, plot_bottom, plot_right, plot_bottom, "axis");
  picture.text(plot_left, plot_bottom + 20, runs_start_text(first), TextAnchor::start, "tick");
  if (last > first)
    picture.text(plot_right, plot_bottom + 20, runs_start_text(last), TextAnchor::end, "tick");
  picture.text((plot_left + plot_right) / 2, plot_bottom + 40, "when the run started (UTC)",
               TextAnchor::middle, "legend");
  for (std::size_t h = 0; h < hosts.size(); ++h) {
    const std::string colour = "c" + std::to_string(h % host_colours);
    const std::vector<Point>& series = points[hosts[h]];
    for (std::size_t i = 1; i < series.size(); ++i) {
      picture.line(x_of(series[i - 1].time), y_of(series[i - 1].run->median), x_of(series[i].time),
                   y_of(series[i].run->median), "trend " + colour);
    }
    for (const Point& point : series) {
      const double x = x_of(point.time);
      if (point.run->low && point.run->high) {
        picture.line(x, y_of(*point.run->low), x, y_of(*point.run->high), "interval " + colour);
      }
      picture.circle(x, y_of(point.run->median), dot_radius, "run " + colour);
    }
    const double key_y = plot_top + static_cast<double>(h) * key_line_height;
    picture.circle(key_left, key_y - 4, dot_radius, "run " + colour);
    picture.text(
        key_left + 12, key_y,
        hosts[h] + " (" + std::to_string(series.size()) + (series.size() == 1 ? " run)" : " runs)"),
        TextAnchor::start, "key");
  }
  return picture.text_of_document();
}

}  // namespace quorlane
