// --jobs above 1: this process leads copies of the headless run, each a process of its own
// pinned to a processor of its own, first one copy alone and then the N together, and tells
// what they measured. The lead itself runs no pass.
#pragma once

#include "app/command_line/options.h"

namespace quorlane {

// Called once the options are read, before any display is chosen or any thread started. In
// the lead it does not return: it starts the copies, waits for them (forwarding every signal
// that ends a run to each, within the bound of every end), checks that each drew what the copy
// alone drew, writes the summary and the report, and ends the process. It returns only in a
// copy, set up to run as one (copy_run.h), with `options` made a copy's: headless, its
// standard input and output on /dev/null, no report of its own.
void lead_copies(RunOptions& options);

}  // namespace quorlane
