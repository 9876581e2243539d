// The closing lines, held in fixed storage until the end writes them.
#include "platform/console/closing_lines.h"

#include <limits.h>
#include <unistd.h>

#include "platform/console/held_lines.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// The result line: "Result: 12.33984375 (monotonic clock: 12.340 s)".
HeldLines<160> result_line;
// The series' summary and warnings.
HeldLines<4096> series_lines;
// Room for two failures, each with a path of PATH_MAX bytes, every byte escaped.
HeldLines<2 * (4 * PATH_MAX + 256)> failure_lines;
// A terminal that does not read is not waited for longer than this, for each group.
constexpr int closing_lines_bound_ms = 500;

}  // namespace

void take_over_closing_lines() noexcept {
  register_give_back(write_closing_lines);
}

bool add_result_line(std::string_view line) noexcept {
  return result_line.add(line);
}

bool add_closing_line(std::string_view line) noexcept {
  return series_lines.add(line);
}

bool add_output_failure_line(std::string_view line) noexcept {
  return failure_lines.add(line);
}

void write_closing_lines() noexcept {
  // The result goes to the console: standard output, where it is a terminal.
  if (::isatty(STDOUT_FILENO) == 1) result_line.write_within(STDOUT_FILENO, closing_lines_bound_ms);
  series_lines.write_within(STDERR_FILENO, closing_lines_bound_ms);
  failure_lines.write_within(STDERR_FILENO, closing_lines_bound_ms);
}

}  // namespace quorlane
