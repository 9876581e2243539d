// The program that start-up enters: the passes that the options ask for, then what follows the
// last of them.
#pragma once

namespace quorlane {

// --warmup passes and then --runs counted ones (run_pass_series); the report; the summary of
// the counted passes for the end, when there is more than one; the run status of the final
// wait; the final wait. Returns to start-up, which ends the program.
void run_benchmark_passes();

}  // namespace quorlane
