// The program that start-up enters: the passes that the options ask for, then what follows the
// last of them.
#pragma once

#include <vector>

#include "app/run/pass_series.h"
#include "app/run/run_plan.h"
#include "app/run/run_warnings.h"

namespace quorlane {

// What `series`, run as `plan` asked, warns of; in a run of --jobs, `series` is the copy
// alone's and `jobs` the copies that ran together.
std::vector<Warning> series_warnings(const RunPlan& plan, const PassSeries& series,
                                     JobsFacts jobs = {});

// --warmup passes and then --runs counted ones, or as many as --runs=auto needs
// (run_pass_series), with their progress; the warnings; the report; the summary of the
// counted passes and the warnings for the end; the run status of the final wait; the final
// wait. A series that Ctrl-C stopped has no final wait and ends with ExitStatus::interrupted.
// A copy of --jobs runs the passes only, and hands them to its lead (copy_run.h).
//
// The program's start-up (start_program) comes first, then the run of `plan`, then the
// program's end: this does not return.
[[noreturn]] void start_run(RunPlan plan);

}  // namespace quorlane
