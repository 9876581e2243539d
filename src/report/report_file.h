// The --report file: every counted pass of a run, their statistics, the run's totals, a
// fingerprint of the drawing, the build and the host, as one JSON object
// (schema/report.schema.json).
//
// Layout (format 2). Keys appear in this order; integers are JSON integers; seconds are the
// shortest decimal text that reads back as the same double; what cannot be known is null:
//
//   {
//     "format": 2,                         // raised when a key changes meaning or goes away
//     "program": {"name": "quorlane", "version": "0.1.0"},
//     "started_at": "2026-12-24T06:40:00Z", // UTC, whole seconds, when the first pass began
//     "run": {
//       "passes": 10,                      // counted passes (--runs)
//       "warmup_passes": 1,                // passes before them, not counted (--warmup)
//       "display": "none",                 // "window", "terminal" or "none", as shown
//                                          //   ("browser" from the web page, web/site/report.js)
//       "terminal_graphics": null,         // "kitty", "sixel" or "cells" on the terminal
//       "scale": null,                     // the window's scale on the window
//       "output_is_terminal": false,       // standard output was a terminal
//       "label": "alpha",                  // --label, or the host's name
//       "complete": true,                  // false: Ctrl-C stopped the series early
//       "automatic": false,                // --runs=auto
//       "precision": null,                 // with --runs=auto, the half-width asked for (0.01)
//       "precision_reached": 0.0042,       // the median interval's relative half-width at the
//                                          //   end; null with fewer than 6 passes
//       "load_average": 0.52               // the 1-minute load average at the start, or null
//     },
//     "passes": [                          // the counted passes, in order
//       {"monotonic_seconds": 1.2031, "result": {"text": " 1.203125", "seconds": 1.203125},
//        "cpu_seconds": {"user": 1.19, "system": 0.01},   // of the thread that ran it
//        "involuntary_context_switches": 3,
//        "steal_seconds": 0.0 or null}    // stolen by a hypervisor, per processor
//     ],
//     "statistics": {                      // of the counted passes (benchmark/statistics.h)
//       "monotonic_seconds": {"mean": ..., "standard_deviation": ... (null for one pass),
//                             "median": ..., "median_absolute_deviation": ...,
//                             "minimum": ..., "maximum": ...,
//                             "median_interval": {"low": ..., "high": ..., "confidence": 0.95}
//                                                (null with fewer than 6 passes)},
//       "result_seconds": { the same seven keys, of the printed results' values }
//     },
//     "ns_per_point": 16.7,                // the median monotonic span per plotted point;
//                                          //   null when no point was plotted
//     "totals": {"viewports": 72000, "viewport_attempts": 13612687,
//                "random_draws": 478638398, "points_plotted": 72000000,
//                "points_inside": ...},    // of one pass: every pass's are equal
//     "drawing": {"rows": "40-199",        // the pixel rows the digest covers
//                 "digest": "sha256:<64 lower-case hexadecimal digits>"},
//     "build": {"version": "0.1.0", "revision": "f99a4731add3" or null, "compiler": "GCC 12.2.0",
//               "build_type": "Release", "compiler_flags": "-O2 -DNDEBUG"},
//     "host": {"processor_model": "AMD EPYC", "processor_count": 16,
//              "operating_system": "Debian GNU/Linux 12 (bookworm)",
//              "kernel": "6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 x86_64",
//              "processor_max_mhz": 3400.0 or null, "frequency_governor": "performance" or null,
//              "memory_bytes": 25000000000 or null},
//                                          // the web module's also "user_agent"
//     "warnings": [{"code": "preempted", "message": "..."}],  // what the run noticed
//     "jobs": {                            // --jobs above 1 only; the passes above are the
//                                          //   copy alone's (benchmark/jobs_figures.h)
//       "copies": 4,
//       "alone": {"processor": 0 or null,  // where it was pinned
//                 "median_seconds": ..., "median_interval": {...} or null,
//                 "points_per_second": ..., "points_per_second_interval": {...} or null},
//       "together": {"copies": [{"copy": 1, "processor": 0 or null,
//                                "monotonic_seconds": [1.91, ...]}, ...],
//                    "slowest_copy": 3, "median_seconds": ..., "median_interval": ...,
//                    "points_per_second": ..., "points_per_second_interval": ...},
//       "scaling": {"multiple": 3.77, "multiple_interval": {...} or null,
//                   "share_of_linear": 0.943, "share_of_linear_interval": {...} or null}
//     }                                    // each interval {"low", "high", "confidence": 0.95}
//   }
//
// Text that is not valid UTF-8 (a processor name, say) has each bad byte replaced by U+FFFD.
//
// Format 1, written before, held one pass: "format", "program", then "result" ("text",
// "seconds", "monotonic_seconds", "ns_per_point"), "totals" and "drawing" as above, "display",
// and "host" with "compiler" and "build_type" in it. report_reader.h reads both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "benchmark/jobs_figures.h"
#include "benchmark/run_result.h"
#include "machine/screen/video_memory.h"
#include "platform/files/output_file.h"
#include "platform/process/thread_usage.h"

namespace quorlane {

// The digest covers the rows under the five text rows at the top: every viewport lies within
// them, and the text above holds the elapsed time, which differs from run to run.
inline constexpr int drawing_first_row = 40;
inline constexpr int drawing_last_row = video_height - 1;
inline constexpr std::size_t drawing_offset = std::size_t{drawing_first_row} * video_width;
inline constexpr std::size_t drawing_size = video_size - drawing_offset;

inline constexpr int report_format = 2;

// What the report says about the machine that ran it.
struct HostInfo {
  std::string processor_model;   // as the kernel names it, "unknown" where it does not
  unsigned processor_count = 0;  // processors online (at least 1)
  std::string operating_system;  // the distribution's PRETTY_NAME, "Linux" without one
  std::string kernel;            // release, version and machine, as `uname -rvm` prints them
  std::optional<double> processor_max_mhz;        // the first processor's highest frequency
  std::optional<std::string> frequency_governor;  // its frequency governor, e.g. "performance"
  std::optional<std::uint64_t> memory_bytes;      // the memory the kernel manages
};

// The build that ran, as build_info.h tells it.
struct ReportedBuild {
  std::string version;
  std::optional<std::string> revision;  // the source revision, where the build knew it
  std::string compiler;                 // e.g. "GCC 12.2.0"
  std::string build_type;               // the CMake build type, e.g. "Release"
  std::string compiler_flags;
};

// How the run was made: the options that shape it, and where it was shown.
struct ReportedRun {
  int passes = 1;                                // counted
  int warmup_passes = 0;                         // before them, not counted
  std::string display;                           // "window", "terminal" or "none"
  std::optional<std::string> terminal_graphics;  // on the terminal: "kitty", "sixel" or "cells"
  std::optional<int> scale;                      // on the window
  bool output_is_terminal = false;
  std::string label{};                        // the run's name: --label, or the host's
  bool complete = true;                       // false: stopped before its planned passes
  bool automatic = false;                     // --runs=auto
  std::optional<double> precision{};          // what --runs=auto asked for, a fraction
  std::optional<double> precision_reached{};  // the median interval's relative half-width
  std::optional<double> load_average{};       // at the start
};

struct ReportedPass {
  RunResult result;
  PassUsage usage;
};

// Something the run noticed that makes its numbers less trustworthy: a short code and a
// sentence (app/run/run_warnings.h holds them all).
struct ReportedWarning {
  std::string code;
  std::string message;
};

// A copy of a run of --jobs among those that ran together.
struct ReportedCopy {
  int copy = 1;                           // from 1
  std::optional<int> processor;           // where it was pinned; none where it was not
  std::vector<double> monotonic_seconds;  // its counted passes' spans, in order
};

// The copies of a run of --jobs: the report's passes are the copy alone's.
struct ReportedJobs {
  std::optional<int> alone_processor;
  std::vector<ReportedCopy> together;
  JobsFigures figures;
};

struct RunReport {
  std::string version;     // the program's version
  std::string started_at;  // utc_timestamp of the first pass's start
  ReportedRun run;
  std::vector<ReportedPass> passes;  // the counted passes, in order
  RunTotals totals;                  // of one pass
  std::string drawing_digest;        // of one pass: "sha256:" and 64 lower-case hexadecimal digits
  ReportedBuild build;
  HostInfo host;
  std::vector<ReportedWarning> warnings;
  std::optional<ReportedJobs> jobs;  // none: one copy, and no "jobs" key
};

// `time` as UTC in ISO 8601, to the whole second: "2026-12-24T06:40:00Z".
std::string utc_timestamp(std::time_t time);

// "sha256:" and the hexadecimal SHA-256 of exactly the `size` bytes at `pixel_rows` (rows 40 to
// 199 of video memory, drawing_size bytes from drawing_offset, in a run).
std::string drawing_digest(const std::uint8_t* pixel_rows, std::size_t size);

// The report as pretty-printed JSON text (indented by two spaces, no final line break).
std::string report_json(const RunReport& report);

// Writes report_json and a line break to `file` (a regular one whole or not at all, see
// output_file.h). False, with `reason`, if anything failed.
bool write_report_file(OutputFile& file, const RunReport& report, std::string& reason) noexcept;

}  // namespace quorlane
