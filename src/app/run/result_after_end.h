// The result of a run shown in a window or on the terminal's alternate screen, once more as a
// line on the user's terminal after the screen has been given back, so that it stays there.
// Nothing is added where the text went to standard output as lines already.
#pragma once

#include "benchmark/run_result.h"

namespace quorlane {

// Registers the step that every end runs to write the line. Call before the display can be
// brought up, so that the line comes once the screen has been given back, and after
// take_over_output_files, so that it comes before their lines.
void take_over_result_after_end() noexcept;

// After a complete run whose text the screen showed (standard output was the console): the
// line "Result:  12.33984375 (monotonic clock: 12.340 s)" to write at the end.
void keep_result_after_end(const RunResult& result) noexcept;

}  // namespace quorlane
