// The web module's report of its one pass, in the native report's layout (report/report_file.h,
// schema/report.schema.json): the keys it holds, in the same order, with the host as the page or
// Node describes it and its user agent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "benchmark/run_result.h"
#include "machine/screen/video_memory.h"

namespace quorlane {

// The rows under the five text rows at the top, as the native report's digest covers them
// (report/report_file.h, which the web build does not reach).
inline constexpr int web_drawing_first_row = 40;
inline constexpr std::size_t web_drawing_offset = std::size_t{web_drawing_first_row} * video_width;
inline constexpr std::size_t web_drawing_size = video_size - web_drawing_offset;

// The host as the page or Node knows it; neither tells the processor's frequency or governor.
struct WebHost {
  std::string processor_model = "unknown";
  unsigned processor_count = 1;
  std::string operating_system = "unknown";
  std::string kernel = "unknown";
  std::optional<std::uint64_t> memory_bytes;
  std::string user_agent;  // the browser's, or "Node.js/" and Node's version
};

// The build that runs, as build_info.h tells it.
struct WebBuild {
  std::string version;
  std::optional<std::string> revision;  // where the build knew it
  std::string compiler;
  std::string build_type;
  std::string compiler_flags;
};

struct WebReport {
  std::time_t started_at = 0;  // when the pass began
  std::string display;         // "browser" where the page shows the screen, else "none"
  RunResult pass;
  std::string drawing_digest;  // "sha256:" and 64 lower-case hexadecimal digits
  WebBuild build;
  WebHost host;
};

// "sha256:" and the 32 bytes of a SHA-256 digest in lower-case hexadecimal.
std::string digest_text(const std::uint8_t (&digest)[32]);

// The report as pretty-printed JSON text, indented by two spaces, with a final line break.
std::string web_report_text(const WebReport& report);

}  // namespace quorlane
