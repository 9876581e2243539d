// A sitting of --sittings, on its own side: the hidden argument that its lead starts this
// program with, and its run, which hands its passes to the lead instead of telling them.
#pragma once

#include <string>

#include "app/command_line/options.h"
#include "app/run/pass_series.h"
#include "app/run/screenshot_once.h"

namespace quorlane {

struct SittingRole {
  int number = 1;      // from 1
  int count = 1;       // the sittings of the run
  int result_fd = -1;  // the pipe to the lead: copy_result.h's lines
};

// The argument that makes a process a sitting with `role`: it comes first, before the run's
// own options, and no user gives it (--help lists it nowhere).
std::string sitting_role_argument(const SittingRole& role);

// Takes the argument away from the front of `argv` where it is there and whole, and makes this
// process a sitting with its role; leaves `argv` alone otherwise (the run's options then refuse
// it like any word they do not know).
void take_sitting_role(int& argc, char**& argv) noexcept;

// This process's role as a sitting; none in a run that is no sitting.
const SittingRole* this_sitting() noexcept;

// Makes the options, as the lead's command line gave them, a sitting's: headless, one sitting,
// no report of its own (the lead writes it), and the screenshot in the last sitting alone.
void make_sitting_options(const SittingRole& role, RunOptions& options);

// The sitting's run: `plan`'s passes without progress or summary, Ctrl-C stopping them after the
// pass under way as in any series; hands the counted passes to the lead, takes `screenshot`, and
// returns to start-up, which ends the process (ExitStatus::interrupted after Ctrl-C).
void run_as_sitting(const PassPlan& plan, ScreenshotOnce& screenshot);

}  // namespace quorlane
