// The line kept for the end, and the step that writes it.
#include "app/run/result_after_end.h"

#include <unistd.h>

#include <cstdio>

#include "platform/console/held_lines.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

HeldLines<160> result_line;
// A terminal that does not read is not waited for longer than this.
constexpr int result_line_bound_ms = 500;

void write_result_line() noexcept {
  // The console: standard output, where it is a terminal.
  if (::isatty(STDOUT_FILENO) != 1) return;
  result_line.write_within(STDOUT_FILENO, result_line_bound_ms);
}

}  // namespace

void take_over_result_after_end() noexcept {
  register_give_back(write_result_line);
}

void keep_result_after_end(const RunResult& result) noexcept {
  char line[160];
  const int size = std::snprintf(line, sizeof line, "Result: %s (monotonic clock: %.3f s)\n",
                                 result.text.c_str(), result.monotonic_seconds);
  if (size > 0 && static_cast<std::size_t>(size) < sizeof line) {
    result_line.add({line, static_cast<std::size_t>(size)});
  }
}

}  // namespace quorlane
