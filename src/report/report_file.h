// The --report file: every counted pass of a run, their statistics, the run's totals, a
// fingerprint of the drawing, the build and the host, as one JSON object
// (report.schema.json, which the build writes from schema/report.schema.in.json).
//
// Layout (format 3). Keys appear in this order; integers are JSON integers; seconds are the
// shortest decimal text that reads back as the same double; what cannot be known is null:
//
//   {
//     "format": 3,                         // raised when a key changes meaning or goes away
//     "program": {"name": "quorlane", "version": "0.1.0"},
//     "started_at": "2026-12-24T06:40:00Z", // UTC, whole seconds, when the first pass began
//     "run": {
//       "passes": 10,                      // counted passes (--runs)
//       "warmup_passes": 1,                // passes before them, not counted (--warmup)
//       "display": "none",                 // "window", "terminal" or "none", as shown
//                                          //   ("browser" from the web page)
//       "terminal_graphics": null,         // "kitty", "sixel" or "cells" on the terminal
//       "scale": null,                     // the window's scale on the window
//       "output_is_terminal": false,       // standard output was a terminal
//       "label": "alpha",                  // --label, or the host's name; absent where the
//                                          //   host has none to give (the web module)
//       "complete": true,                  // false: Ctrl-C stopped the series early
//       "automatic": false,                // --runs=auto
//       "precision": null,                 // with --runs=auto, the half-width asked for (0.01)
//       "precision_reached": 0.0042,       // the median interval's relative half-width at the
//                                          //   end; null with fewer than 6 passes
//       "load_average": 0.52,              // the 1-minute load average at the start, or null
//       "display_facts": {"video_driver": FACT, ...}   // the window's or the terminal's;
//                                          //   absent for none (platform/display)
//     },
//     "passes": [                          // the counted passes, in order
//       {"monotonic_seconds": 1.2031, "result": {"text": " 1.203125", "seconds": 1.203125},
//        "cpu_seconds": {"user": 1.19, "system": 0.01},   // of the thread that ran it
//        "involuntary_context_switches": 3,
//        "steal_seconds": 0.0 or null,    // stolen by a hypervisor, per processor
//        "frequency_mhz": {"start": FACT, "end": FACT}}  // of the processor, read outside
//                                          //   the span (cpufreq, else /proc/cpuinfo)
//                                          // where the host reads no usage (the web module),
//                                          //   no cpu_seconds nor switches, and steal null
//     ],
//     "sittings": [                        // the processes that ran them, one after another
//                                          //   (--sittings); a run of one sitting has one
//       {"started_at": "2026-12-24T06:40:00Z", "load_average": 0.52 or null,
//        "passes": 10,                     // its counted passes: the next 10 of "passes"
//        "cpu_seconds": {"user": 12.1, "system": 0.04},  // of its whole process
//        "max_resident_bytes": 9437184}    // neither where the host reads no usage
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
//                "points_inside": ...},    // of one pass: every pass's are equal; the
//                                          //   names and order are named_totals.h's
//     "drawing": {"rows": "40-199",        // the pixel rows the digest covers
//                 "digest": "sha256:<64 lower-case hexadecimal digits>"},
//     "build": {"version": "0.1.0", "revision": "f99a4731add3" or null, "compiler": "GCC 12.2.0",
//               "build_type": "Release", "compiler_flags": "-O2 -DNDEBUG"},
//     "host": {"processor_model": "AMD EPYC", "processor_count": 16,
//              "operating_system": "Debian GNU/Linux 12 (bookworm)",
//              "kernel": "6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 x86_64",
//              "processor_max_mhz": 3400.0 or null, "frequency_governor": "performance" or null,
//              "memory_bytes": 25000000000 or null,
//              "facts": {"microcode": FACT, "boost": FACT, "governor": FACT,
//                        "energy_preference": FACT, "smt": FACT, "hypervisor": FACT,
//                        "mitigations": FACT, "affinity": FACT, "cpu_quota": FACT,
//                        "highest_temperature_celsius": FACT}},
//                                          // the web module's no "facts" but "user_agent"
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
// Each FACT is {"value": ..., "source": "/proc/cpuinfo"}, or {"value": null, "reason": "..."}
// where the host does not tell it (platform/facts); a report without them did not record them.
//
// Text that is not valid UTF-8 (a processor name, say) has each bad byte replaced by U+FFFD.
//
// Format 2, written before, had no "sittings": its passes are one sitting's.
// Format 1, written before that, held one pass: "format", "program", then "result" ("text",
// "seconds", "monotonic_seconds", "ns_per_point"), "totals" and "drawing" as above, "display",
// and "host" with "compiler" and "build_type" in it. report_reader.h reads both.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <string>

#include "benchmark/named_totals.h"
#include "report/drawing.h"
#include "report/run_report.h"

namespace quorlane {

// `time` as UTC in ISO 8601, to the whole second: "2026-12-24T06:40:00Z".
std::string utc_timestamp(std::time_t time);

// The report as pretty-printed JSON text (indented by two spaces, no final line break). Its
// statistics and ns_per_point are computed with every arithmetic trap held, and the
// floating-point settings are given back as they were: an overflow becomes infinity (then
// null), never a fault. Throws nothing but what allocation does; with exceptions off, a failed
// allocation ends the program.
std::string report_json(const RunReport& report);

// The most bytes that report_json takes for each part of a report whose lists grow with the
// run: a counted pass, a sitting, a copy of --jobs apart from its spans, and a span of a copy;
// and for all the rest (the run, the build, the host with its facts, the warnings and the
// figures), whose texts the host gives.
struct ReportPartBytes {
  std::size_t pass = 1024;
  std::size_t sitting = 512;
  std::size_t copy = 2048;
  std::size_t copy_span = 48;
  std::size_t rest = std::size_t{1} << 20;
};
inline constexpr ReportPartBytes report_part_bytes{};

// The most bytes of a report of `passes` counted passes, `sittings` sittings, and `copies`
// copies of --jobs of `copy_passes` passes each.
constexpr std::size_t report_bytes_at_most(std::size_t passes, std::size_t sittings,
                                           std::size_t copies, std::size_t copy_passes) {
  const ReportPartBytes& part = report_part_bytes;
  return part.rest + passes * part.pass + sittings * part.sitting +
         copies * (part.copy + copy_passes * part.copy_span);
}

}  // namespace quorlane
