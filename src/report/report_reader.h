// A --report file read back, of this format or one before it, as the report it was written
// from: what the older formats did not record is empty or none. The formats are laid out in
// report_file.h; format 1 holds one pass (result.monotonic_seconds), format 2 each counted pass
// (passes[].monotonic_seconds), format 3 also the sittings that ran them (sittings[].passes).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_file.h"
#include "report/run_report.h"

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

// The sittings a report of format 3 may hold: as many as --sittings runs.
inline constexpr std::size_t most_report_sittings = 20;

// How deep a report's values may nest: a report nests 4 deep (passes[].result.text). A text
// nested deeper is refused as soon as the parser meets the level past it, before it has built
// anything of that level.
inline constexpr int deepest_report_nesting = 16;

// Reads the text of a report. None, with `reason` saying why in words that follow the file's
// name ("is not JSON (at byte 12)", "is a report of format 3, ..."), where the text is not
// JSON, holds more than one JSON value or anything after it (a NUL byte included), gives one
// key twice in an object, nests deeper than deepest_report_nesting, is not a quorlane report,
// is of a format this build does not read, or lacks a value a comparison needs or holds one
// out of its bounds. A report of format 2 or 3 must also count its passes in run.passes, and one
// of format 3 list 1 to most_report_sittings sittings whose passes add up to them; one of format
// 1 or 2 is read as one sitting. Each pass's totals are the report's. The conditions of the run
// (run_conditions.h) are read where they stand, and one of the wrong kind is refused like a
// missing measurement; the rest is taken where it is of its kind. The statistics and
// ns_per_point are not read: they follow from the passes. Throws only std::bad_alloc, where
// memory runs out.
std::optional<RunReport> read_report(std::string_view text, std::string& reason);

}  // namespace quorlane
