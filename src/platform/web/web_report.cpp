// The web report's JSON text with nlohmann-json, built without exceptions, in the native
// report's key order.
#include "platform/web/web_report.h"

#include <nlohmann/json.hpp>

namespace quorlane {
namespace {

// Keeps the keys in the order the layout gives them, not sorted.
using Json = nlohmann::ordered_json;

template <typename T>
Json or_null(const std::optional<T>& value) {
  if (!value) return nullptr;
  return *value;
}

// The statistics of one value, under the six keys of the native report's (benchmark/
// statistics.h, whose code the module does not link): no spread, and no standard deviation.
// The web report holds no median interval, which takes at least six passes.
Json statistics_of_one(double value) {
  return Json{{"mean", value},    {"standard_deviation", nullptr},
              {"median", value},  {"median_absolute_deviation", 0.0},
              {"minimum", value}, {"maximum", value}};
}

// UTC to the whole second: "2026-12-24T06:40:00Z".
std::string utc_timestamp(std::time_t time) {
  std::tm parts{};
  if (::gmtime_r(&time, &parts) == nullptr) return "1970-01-01T00:00:00Z";
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text, length);
}

Json report_object(const WebReport& report) {
  const RunResult& pass = report.pass;
  const RunTotals& totals = pass.totals;
  const WebBuild& build = report.build;
  const WebHost& host = report.host;
  Json ns_per_point = nullptr;
  if (totals.points_plotted != 0)
    ns_per_point = pass.monotonic_seconds * 1e9 / static_cast<double>(totals.points_plotted);
  return Json{
      {"format", 2},
      {"program", {{"name", "quorlane"}, {"version", build.version}}},
      {"started_at", utc_timestamp(report.started_at)},
      {"run",
       {{"passes", 1},
        {"warmup_passes", 0},
        {"display", report.display},
        {"terminal_graphics", nullptr},
        {"scale", nullptr},
        {"output_is_terminal", false}}},
      {"passes", Json::array({{{"monotonic_seconds", pass.monotonic_seconds},
                               {"result", {{"text", pass.text}, {"seconds", pass.seconds}}}}})},
      {"statistics",
       {{"monotonic_seconds", statistics_of_one(pass.monotonic_seconds)},
        {"result_seconds", statistics_of_one(pass.seconds)}}},
      {"ns_per_point", std::move(ns_per_point)},
      {"totals",
       {{"viewports", totals.viewports},
        {"viewport_attempts", totals.viewport_attempts},
        {"random_draws", totals.random_draws},
        {"points_plotted", totals.points_plotted},
        {"points_inside", totals.points_inside}}},
      {"drawing",
       {{"rows", std::to_string(web_drawing_first_row) + "-" + std::to_string(video_height - 1)},
        {"digest", report.drawing_digest}}},
      {"build",
       {{"version", build.version},
        {"revision", or_null(build.revision)},
        {"compiler", build.compiler},
        {"build_type", build.build_type},
        {"compiler_flags", build.compiler_flags}}},
      {"host",
       {{"processor_model", host.processor_model},
        {"processor_count", host.processor_count},
        {"operating_system", host.operating_system},
        {"kernel", host.kernel},
        {"processor_max_mhz", nullptr},
        {"frequency_governor", nullptr},
        {"memory_bytes", or_null(host.memory_bytes)},
        {"user_agent", host.user_agent}}},
      // The web host reads no processor time or load: nothing is noticed to warn of.
      {"warnings", Json::array()},
  };
}

}  // namespace

std::string digest_text(const std::uint8_t (&digest)[32]) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string text = "sha256:";
  text.reserve(text.size() + 2 * sizeof digest);
  for (const std::uint8_t byte : digest) {
    text.push_back(hex_digits[byte >> 4]);
    text.push_back(hex_digits[byte & 0x0f]);
  }
  return text;
}

std::string web_report_text(const WebReport& report) {
  return report_object(report).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quorlane
