// The status of the final wait (done, the result, a key ends it), shown only once the wait has
// begun and the frame's screenshot is written, so that whoever reads it may count on both.
#pragma once

#include "platform/display/run_status.h"

namespace quorlane {

// The status to show when the final wait begins. Held here because the machine's host begins
// the wait from its services (machine/platform.h), which take no argument to hand it down.
void hold_final_wait_status(const RunStatus& status);

// Shows the held status, once, where one is held. Called on the benchmark's thread, as
// hold_final_wait_status is.
void show_final_wait_status();

}  // namespace quorlane
