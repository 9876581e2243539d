// The program that start-up enters: the passes that the options ask for, then what follows the
// last of them.
#pragma once

namespace quorlane {

// --warmup passes and then --runs counted ones, or as many as --runs=auto needs
// (run_pass_series), with their progress; the warnings; the report; the summary of the
// counted passes and the warnings for the end; the run status of the final wait; the final
// wait. A series that Ctrl-C stopped has no final wait and ends with status 130. Returns to
// start-up, which ends the program.
void run_benchmark_passes();

}  // namespace quorlane
