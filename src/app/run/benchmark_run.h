// The program that start-up enters: the passes that the options ask for, then what follows the
// last of them.
#pragma once

#include <vector>

#include "app/command_line/options.h"
#include "app/run/pass_series.h"
#include "app/run/run_warnings.h"

namespace quorlane {

// The passes that `options` ask for: --warmup, then --runs or, with --runs=auto, as many as
// --precision needs.
PassPlan plan_of(const HostOptions& options);

// What `series`, run as host_options asked, warns of.
std::vector<Warning> series_warnings(const PassSeries& series);

// --warmup passes and then --runs counted ones, or as many as --runs=auto needs
// (run_pass_series), with their progress; the warnings; the report; the summary of the
// counted passes and the warnings for the end; the run status of the final wait; the final
// wait. A series that Ctrl-C stopped has no final wait and ends with status 130. Returns to
// start-up, which ends the program. A copy of --jobs runs the passes only, and hands them to
// its lead (copy_run.h).
void run_benchmark_passes();

}  // namespace quorlane
