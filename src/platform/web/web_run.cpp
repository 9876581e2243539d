// One pass of the benchmark for the page or Node, and its report, which they write.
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

#include "benchmark/presentation.h"
#include "benchmark/run_result.h"
#include "benchmark/workload.h"
#include "machine/screen/video_memory.h"
#include "platform/web/page_imports.h"
#include "platform/web/web_report.h"

namespace quorlane {
namespace {

WebBuild this_build() {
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

WebHost this_host() {
  WebHost host;
  if (auto model = host_fact("processor_model")) host.processor_model = std::move(*model);
  if (auto count = host_number<unsigned>("processor_count"); count && *count > 0)
    host.processor_count = *count;
  if (auto system = host_fact("operating_system")) host.operating_system = std::move(*system);
  if (auto kernel = host_fact("kernel")) host.kernel = std::move(*kernel);
  host.memory_bytes = host_number<std::uint64_t>("memory_bytes");
  if (auto agent = host_fact("user_agent")) host.user_agent = std::move(*agent);
  return host;
}

// The digest of the drawing as video memory holds it now.
std::string this_drawing_digest() {
  std::uint8_t digest[32];
  page::sha256(video_memory + web_drawing_offset, web_drawing_size, digest);
  return digest_text(digest);
}

}  // namespace

void run_web_benchmark(const WidenedComponents& widened_components) {
  page::describe_screen(video_width, video_height, widened_components.data(),
                        widened_components.size());
  const bool shows_screen = (page::console_state() & page::shows_screen) != 0;
  const std::time_t started_at = std::time(nullptr);
  const RunResult result = run_benchmark();
  const std::string report = web_report_text({.started_at = started_at,
                                              .display = shows_screen ? "browser" : "none",
                                              .pass = result,
                                              .drawing_digest = this_drawing_digest(),
                                              .build = this_build(),
                                              .host = this_host()});
  page::pass_result(result.text.data(), result.text.size(), report.data(), report.size());
  wait_after_result();
}

}  // namespace quorlane
