// The command line: options that choose how the host shows and records a run. None of them
// changes the workload.
#pragma once

#include <string>

#include "platform/display/display.h"
#include "platform/files/output_file.h"

namespace quorlane {

struct HostOptions {
  DisplayChoice display = DisplayChoice::automatic;
  int scale_factor = 3;   // window only, 1 ... 8
  OutputFile screenshot;  // not wanted: no screenshot
  OutputFile report;      // not wanted: no report
};

inline HostOptions host_options;

inline constexpr int min_scale_factor = 1;
inline constexpr int max_scale_factor = 8;
inline constexpr int usage_exit_status = 2;

// What the command line asks for: a run, or an end with `exit_status` (after --help or
// --version, status 0, their text written; after a refused option, status 2, one line on
// standard error).
struct OptionsOutcome {
  bool run = true;
  int exit_status = 0;
};

// Parses the command line into host_options. Nothing else has happened by then.
OptionsOutcome parse_host_options(int argc, char** argv);

}  // namespace quorlane
