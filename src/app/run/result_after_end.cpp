// The result's line, put together for the closing lines.
#include "app/run/result_after_end.h"

#include <cstdio>

#include "platform/console/closing_lines.h"

namespace quorlane {

void hold_result_for_end(const RunResult& result) noexcept {
  char line[160];
  const int size = std::snprintf(line, sizeof line, "Result: %s (monotonic clock: %.3f s)\n",
                                 result.text.c_str(), result.monotonic_seconds);
  if (size > 0 && static_cast<std::size_t>(size) < sizeof line) {
    add_result_line({line, static_cast<std::size_t>(size)});
  }
}

}  // namespace quorlane
