// The report's JSON text with nlohmann-json, the drawing's digest with Nettle, and the file.
#include "platform/files/report_file.h"

#include <nettle/sha2.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>

#include "platform/process/arithmetic.h"

namespace quorlane {
namespace {

// Keeps the keys in the order the layout gives them, not sorted.
using Json = nlohmann::ordered_json;

// Widens the count to double before dividing, so 2 seconds over 4,000,000 points give 500. The
// early return keeps a run without points from dividing by zero; nullptr becomes JSON null.
Json nanoseconds_per_point(double monotonic_seconds, std::uint64_t points_plotted) {
  if (points_plotted == 0) return nullptr;
  return monotonic_seconds * 1e9 / static_cast<double>(points_plotted);
}

// Each object is a braced list of pairs that start with a string, which is how nlohmann-json tells
// an object from an array. An entry of another shape would turn its whole list into an array.
Json report_object(const RunReport& report) {
  const RunTotals& totals = report.result.totals;
  const HostInfo& host = report.host;
  return Json{
      {"format", report_format},
      {"program", {{"name", "quorlane"}, {"version", report.version}}},
      {"result",
       {{"text", report.result.text},
        {"seconds", report.result.seconds},
        {"monotonic_seconds", report.result.monotonic_seconds},
        {"ns_per_point",
         nanoseconds_per_point(report.result.monotonic_seconds, totals.points_plotted)}}},
      {"totals",
       {{"viewports", totals.viewports},
        {"viewport_attempts", totals.viewport_attempts},
        {"random_draws", totals.random_draws},
        {"points_plotted", totals.points_plotted},
        {"points_inside", totals.points_inside}}},
      {"drawing",
       {{"rows", std::to_string(drawing_first_row) + "-" + std::to_string(drawing_last_row)},
        {"digest", report.drawing_digest}}},
      {"display", report.display},
      {"host",
       {{"processor_model", host.processor_model},
        {"processor_count", host.processor_count},
        {"operating_system", host.operating_system},
        {"kernel", host.kernel},
        {"compiler", host.compiler},
        {"build_type", host.build_type}}},
  };
}

}  // namespace

std::string drawing_digest(const std::uint8_t* pixel_rows, std::size_t size) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, size, pixel_rows);
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest;
  // Asks for all 32 bytes of the digest, so the text below has 64 digits.
  sha256_digest(&context, digest.size(), digest.data());

  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string text = "sha256:";
  text.reserve(text.size() + 2 * digest.size());
  for (const std::uint8_t byte : digest) {
    // High half first: the byte 0xa5 becomes "a5".
    text.push_back(hex_digits[byte >> 4]);
    text.push_back(hex_digits[byte & 0x0f]);
  }
  return text;
}

std::string report_json(const RunReport& report) {
  // Formatting the doubles and dividing for ns_per_point must not trap.
  ArithmeticTrapsMasked masked;
  return report_object(report).dump(2, ' ', false, Json::error_handler_t::replace);
}

bool write_report_file(OutputFile& file, const RunReport& report, std::string& reason) noexcept {
  ArithmeticTrapsMasked masked;
  std::string text;
  try {
    // The whole text exists before the file is touched, so a failure here leaves nothing half
    // written. The function is noexcept, so an exception that got past the handler would end the
    // program.
    text = report_json(report) + "\n";
  } catch (const std::exception&) {
    reason = std::strerror(ENOMEM);  // nothing has been created yet
    return false;
  }
  return file.write(text, reason);
}

}  // namespace quorlane
