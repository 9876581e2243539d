// A --report file read back, of this format or the one before it: what a comparison of runs
// needs of it. The formats are laid out in report_file.h; format 1 holds one pass
// (result.monotonic_seconds), format 2 each counted pass (passes[].monotonic_seconds).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/run_report.h"
#include "platform/files/run_facts.h"

namespace quorlane {

inline constexpr int oldest_readable_report_format = 1;
inline constexpr int newest_readable_report_format = 2;

struct ReadReport {
  int format = 0;
  // The monotonic span of each counted pass, in seconds, in the order they ran; at least one,
  // each greater than 0.
  std::vector<double> pass_seconds;
  RunTotals totals;
  std::string drawing_digest;   // "sha256:" and the hexadecimal digest, as the report holds it
  std::string processor_model;  // empty where the report names none
  RunFacts facts;               // how and where it ran, as far as the report tells
};

// Reads the text of a report. None, with `reason` saying why in words that follow the file's
// name ("is not JSON (at byte 12)", "is a report of format 3, ..."), where the text is not JSON,
// not a quorlane report, of a format this build does not read, or lacks a value a comparison
// needs. The facts of the run are read where they stand (none where a report lacks one, or holds
// null or "unknown"), and one of the wrong kind is refused like a missing measurement. The
// statistics that a format 2 report holds are not read: they follow from the passes.
std::optional<ReadReport> read_report(std::string_view text, std::string& reason);

}  // namespace quorlane
