// A --report file read back, of this format or the one before it: what a comparison of runs
// needs of it. The formats are laid out in report_file.h; format 1 holds one pass
// (result.monotonic_seconds), format 2 each counted pass (passes[].monotonic_seconds).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/run_result.h"
#include "report/report_file.h"
#include "report/run_conditions.h"

namespace quorlane {

inline constexpr int oldest_readable_report_format = 1;
inline constexpr int newest_readable_report_format = report_format;

// The formats read, as a sentence names them: "formats 1 and 2", "formats 1 to 3".
std::string readable_formats();

// The span of a pass that a report may hold, in seconds, both ends included: from a
// millisecond to a day. The workload takes about a second on a machine of today; a span
// outside these is no measurement of it.
// The report's schema (schema/report.schema.in.json) bounds passes[].monotonic_seconds the same.
inline constexpr double shortest_pass_seconds = 0.001;
inline constexpr double longest_pass_seconds = 86'400;

// The passes a report of format 2 may hold: as many as --runs counts.
inline constexpr std::size_t most_report_passes = 1000;

// How deep a report's values may nest: a report nests 4 deep (passes[].result.text). A text
// nested deeper is refused as soon as the parser meets the level past it, before it has built
// anything of that level.
inline constexpr int deepest_report_nesting = 16;

struct ReadReport {
  int format = 0;
  // The monotonic span of each counted pass, in seconds, in the order they ran; at least one,
  // each from shortest_pass_seconds to longest_pass_seconds.
  std::vector<double> pass_seconds;
  RunTotals totals;             // those that its format holds (holds_total); the others 0
  std::string drawing_digest;   // "sha256:" and 64 lower-case hexadecimal digits
  std::string processor_model;  // empty where the report names none
  RunConditions conditions;     // how and where it ran, as far as the report tells
};

// Reads the text of a report. None, with `reason` saying why in words that follow the file's
// name ("is not JSON (at byte 12)", "is a report of format 3, ..."), where the text is not
// JSON, holds more than one JSON value or anything after it (a NUL byte included), gives one
// key twice in an object, nests deeper than deepest_report_nesting, is not a quorlane report,
// is of a format this build does not read, or lacks a value a comparison needs or holds one
// out of its bounds. A report of format 2 must also count its passes in run.passes. The
// conditions of the run are read where they stand (none where a report lacks one, or holds null or
// "unknown"), and one of the wrong kind is refused like a missing measurement. The statistics
// that a format 2 report holds are not read: they follow from the passes. Throws only
// std::bad_alloc, where memory runs out.
std::optional<ReadReport> read_report(std::string_view text, std::string& reason);

}  // namespace quorlane
