// The result of a run shown in a window or on the terminal's alternate screen, once more as a
// line on the user's terminal after the screen has been given back, so that it stays there.
// Nothing is added where the text went to standard output as lines already.
#pragma once

#include "benchmark/run_result.h"

namespace quorlane {

// After a complete run whose text the screen showed (standard output was the console): the
// line "Result:  12.33984375 (monotonic clock: 12.340 s)" held for the end, the first of the
// closing lines (closing_lines.h).
void hold_result_for_end(const RunResult& result) noexcept;

}  // namespace quorlane
