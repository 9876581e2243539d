// The --report file: the run's result, its totals, a fingerprint of the drawing and the host,
// as one JSON object.
//
// Layout (format 1). Keys appear in this order; integers are JSON integers; seconds are the
// shortest decimal text that reads back as the same double:
//
//   {
//     "format": 1,                         // raised when a key changes meaning or goes away
//     "program": {"name": "quorlane", "version": "0.1.0"},
//     "result": {
//       "text": " 12.33984375",            // the elapsed time exactly as printed
//       "seconds": 12.33984375,            // its value
//       "monotonic_seconds": 12.339871,    // the same span on the monotonic clock
//       "ns_per_point": 171.3871           // monotonic_seconds * 1e9 / points_plotted;
//     },                                   //   null when no point was plotted
//     "totals": {"viewports": 72000, "viewport_attempts": 13612687,
//                "random_draws": 478638398, "points_plotted": 72000000,
//                "points_inside": ...},
//     "drawing": {"rows": "40-199",        // the pixel rows the digest covers
//                 "digest": "sha256:<64 lower-case hexadecimal digits>"},
//     "display": "none",                   // "window", "terminal" or "none"
//     "host": {"processor_model": "AMD EPYC", "processor_count": 16,
//              "operating_system": "Debian GNU/Linux 12 (bookworm)",
//              "kernel": "6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 x86_64",
//              "compiler": "GCC 12.2.0", "build_type": "Release"}
//   }
//
// Text that is not valid UTF-8 (a processor name, say) has each bad byte replaced by U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "benchmark/run_report.h"
#include "machine/screen/video_memory.h"
#include "platform/files/output_file.h"

namespace quorlane {

// The digest covers the rows under the five text rows at the top: every viewport lies within
// them, and the text above holds the elapsed time, which differs from run to run.
inline constexpr int drawing_first_row = 40;
inline constexpr int drawing_last_row = video_height - 1;
inline constexpr std::size_t drawing_offset = std::size_t{drawing_first_row} * video_width;
inline constexpr std::size_t drawing_size = video_size - drawing_offset;

inline constexpr int report_format = 1;

// What the report says about the machine and the build that ran it.
struct HostInfo {
  std::string processor_model;   // as the kernel names it, "unknown" where it does not
  unsigned processor_count = 0;  // processors online (at least 1)
  std::string operating_system;  // the distribution's PRETTY_NAME, "Linux" without one
  std::string kernel;            // release, version and machine, as `uname -rvm` prints them
  std::string compiler;          // e.g. "GCC 12.2.0"
  std::string build_type;        // the CMake build type, e.g. "Release"
};

struct RunReport {
  std::string version;  // the build's version
  RunResult result;
  std::string drawing_digest;  // "sha256:" and 64 lower-case hexadecimal digits
  std::string display;         // "window", "terminal" or "none"
  HostInfo host;
};

// "sha256:" and the hexadecimal SHA-256 of exactly the `size` bytes at `pixel_rows` (rows 40 to
// 199 of video memory, drawing_size bytes from drawing_offset, in a run).
std::string drawing_digest(const std::uint8_t* pixel_rows, std::size_t size);

// The report as pretty-printed JSON text (indented by two spaces, no final line break).
std::string report_json(const RunReport& report);

// Writes report_json and a line break to `file` (a regular one whole or not at all, see
// output_file.h). False, with `reason`, if anything failed.
bool write_report_file(OutputFile& file, const RunReport& report, std::string& reason) noexcept;

}  // namespace quorlane
