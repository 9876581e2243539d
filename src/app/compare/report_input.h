// A report's text read from the path that compare was given, whatever stands there: a regular
// file, a pipe or FIFO, a terminal or another device.
#pragma once

#include <optional>
#include <string>

#include "app/compare/compare_rows.h"

namespace quorlane {

// The whole text at `path`, or none with `reason`, in words that follow "cannot be read: ";
// `file` tells which file it was. It is opened without waiting for a writer and without
// becoming the controlling terminal, and read, up to a mebibyte, to its end:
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
