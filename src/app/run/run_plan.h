// The run as the command line asked for it, made once from the options and handed down: its
// passes, its output files, and what its report tells of how it was asked for.
#pragma once

#include <string>

#include "app/command_line/options.h"
#include "benchmark/pass_series.h"
#include "platform/files/output_file.h"

namespace quorlane {

struct RunPlan {
  PassPlan passes;
  OutputFile screenshot;  // not wanted: no screenshot
  OutputFile report;      // not wanted: no report
  std::string label;      // the run's name in its report; empty: the host's name
  int scale_factor = 3;   // the window's, which the report tells
  bool history = true;    // the run is recorded in the history
};

// The run that `options` ask for: --warmup, then --runs or, with --runs=auto, as many as
// --precision needs; the output files are taken over from `options`. It is recorded in the
// history unless --no-history or QUORLANE_HISTORY=off says otherwise.
RunPlan run_plan_of(RunOptions&& options);

}  // namespace quorlane
