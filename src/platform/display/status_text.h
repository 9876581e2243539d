// The run's status as a line of text, the same for the window's title and the terminal's free
// row: whether the run is going or done, its pass where there are several, and at the final
// wait the result and that a key ends it.
#pragma once

#include <string>

#include "platform/display/run_status.h"

namespace quorlane {

// "Quorlane" before the run; then "Quorlane: running" (with "pass 2 of 10" and "(warm-up)"
// where there are several passes), and "Quorlane: done, Result: 12.33984375; press a key to
// end" at the final wait.
std::string status_text(const RunStatus& status);

}  // namespace quorlane
