// One pass of the benchmark for the page or Node, as a series of one, and its report in the
// native report's layout (report/report_file.h), which they write.
#include "platform/web/web_run.h"

#include <quorlane_build_info.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "benchmark/pass_series.h"
#include "benchmark/presentation.h"
#include "benchmark/workload.h"
#include "machine/screen/video_memory.h"
#include "platform/web/page_imports.h"
#include "report/measured_report.h"
#include "report/report_file.h"

namespace quorlane {
namespace {

ReportedBuild this_build() {
  const std::string revision = QUORLANE_BUILD_REVISION;
  return {.version = QUORLANE_BUILD_VERSION,
          .revision = revision.empty() ? std::nullopt : std::optional<std::string>(revision),
          .compiler = "Clang " __clang_version__,
          .build_type = QUORLANE_BUILD_TYPE_NAME,
          .compiler_flags = QUORLANE_BUILD_CXX_FLAGS};
}

// The host's fact `key`, none where the page does not know it.
std::optional<std::string> host_fact(std::string_view key) {
  std::string text(256, '\0');
  std::uint32_t length = page::host_fact(key.data(), key.size(), text.data(), text.size());
  if (length == page::unknown_fact) return std::nullopt;
  if (length > text.size()) {
    text.resize(length);
    length = page::host_fact(key.data(), key.size(), text.data(), text.size());
    if (length == page::unknown_fact) return std::nullopt;
  }
  text.resize(std::min<std::size_t>(length, text.size()));
  return text;
}

// A number among the host's facts, none where it is not known or not a whole number.
template <typename Number>
std::optional<Number> host_number(std::string_view key) {
  const std::optional<std::string> text = host_fact(key);
  Number number{};
  if (!text || text->empty()) return std::nullopt;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, number);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return number;
}

// The host as the page or Node knows it; neither tells the processor's frequency or governor.
HostInfo this_host() {
  HostInfo host{.processor_model = "unknown",
                .processor_count = 1,
                .operating_system = "unknown",
                .kernel = "unknown"};
  if (auto model = host_fact("processor_model")) host.processor_model = std::move(*model);
  if (auto count = host_number<unsigned>("processor_count"); count && *count > 0)
    host.processor_count = *count;
  if (auto system = host_fact("operating_system")) host.operating_system = std::move(*system);
  if (auto kernel = host_fact("kernel")) host.kernel = std::move(*kernel);
  host.memory_bytes = host_number<std::uint64_t>("memory_bytes");
  host.user_agent = host_fact("user_agent");
  return host;
}

// The digest of the drawing as video memory holds it now.
std::string this_drawing_digest() {
  DrawingDigest digest;
  page::sha256(video_memory + drawing_offset, drawing_size, digest.data());
  return digest_text(digest);
}

// The report of a series run as the page or Node runs it: shown in the browser or nowhere. The
// host reads no processor time, load or name of its own, and notices nothing to warn of.
RunReport series_report(const PassPlan& plan, const PassSeries& series, bool shows_screen) {
  RunReport report = measured_report(plan, series, {.passes = false, .process = std::nullopt});
  report.version = QUORLANE_BUILD_VERSION;
  report.run.display = shows_screen ? "browser" : "none";
  report.build = this_build();
  report.host = this_host();
  return report;
}

}  // namespace

void run_web_benchmark(const WidenedComponents& widened_components) {
  page::describe_screen(video_width, video_height, widened_components.data(),
                        widened_components.size());
  const bool shows_screen = (page::console_state() & page::shows_screen) != 0;
  SeriesCourse course{PassPlan{}};
  course.series().started_at = utc_timestamp(std::time(nullptr));
  const RunResult result = run_benchmark();
  // The host reads no usage: the series' is left empty, and the report has none.
  course.take({.result = result, .drawing_digest = this_drawing_digest(), .usage = {}});
  const std::string report =
      report_json(series_report(course.plan(), course.series(), shows_screen)) + "\n";
  page::pass_result(result.text.data(), result.text.size(), report.data(), report.size());
  wait_after_result();
}

}  // namespace quorlane
