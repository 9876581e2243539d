// A report's text read from the path that compare was given, whatever stands there: a regular
// file, a pipe or FIFO, a terminal or another device.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/command_line/options.h"
#include "app/compare/compare_rows.h"
#include "report/report_file.h"
#include "report/report_reader.h"

namespace quorlane {

// The most bytes of a report that this program writes, in whole mebibytes: the most passes and
// sittings that a report holds, and the most copies of --jobs, each of the most passes that
// --runs counts. A text larger than that is no report of it, and is not read further.
inline constexpr std::size_t max_report_bytes = [] {
  constexpr std::size_t mebibyte = std::size_t{1} << 20;
  const std::size_t bytes =
      report_bytes_at_most(most_report_passes, most_report_sittings,
                           static_cast<std::size_t>(max_jobs), static_cast<std::size_t>(max_runs));
  return (bytes + mebibyte - 1) / mebibyte * mebibyte;
}();

// The whole text at `path`, or none with `reason`, in words that follow "cannot be read: ";
// `file` tells which file it was. It is opened without waiting for a writer and without
// becoming the controlling terminal, and read, up to max_report_bytes, to its end:
//  - a regular file, or a device, as far as it goes;
//  - a pipe or FIFO that a writer holds open, until every writer has closed it, however long
//    that takes: the program at its other end (ssh, zcat, a run of the benchmark) may take
//    minutes, and the user sees it and can end the wait with Ctrl-C;
//  - a FIFO that nothing holds open for writing, only if a writer opens it within half a
//    second, and a terminal or another device that has nothing to read, only if it comes to its
//    end within half a second: nothing but the user would ever end those.
// A pipe that this process holds open for writing itself can never end, and is refused.
std::optional<std::string> report_input_text(const std::string& path, std::string& reason,
                                             std::optional<FileIdentity>& file);

}  // namespace quorlane
