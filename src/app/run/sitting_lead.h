// --sittings above 1: this process leads the sittings, each this program started afresh (a new
// process and address space, the same options and environment), one after another, and tells
// and reports what they measured. The lead itself runs no pass and shows no screen.
#pragma once

#include "app/command_line/options.h"

namespace quorlane {

// Called once the options are read, before any display is chosen or any thread started; does
// not return. Starts each sitting with the command line `argc`/`argv` and the hidden role
// (sitting_run.h) and waits for it, forwarding Ctrl-C (which stops the sitting after the pass
// under way and ends the sittings there) and every ending signal (which ends the sitting and
// then the lead, by that signal). A sitting that ends otherwise than whole, or draws other than
// the first, voids the run. Then: a line per sitting and the summary of all on standard output,
// the warnings on standard error, the report of every sitting.
[[noreturn]] void lead_sittings(int argc, char** argv, RunOptions& options);

}  // namespace quorlane
