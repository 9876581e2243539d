// The command line: options that choose how the host shows and records a run. None of them
// changes the workload.
#pragma once

#include <string>

#include "platform/display/display.h"

namespace quorlane {

struct HostOptions {
  DisplayChoice display = DisplayChoice::automatic;
  int scale_factor = 3;         // window only, 1 ... 8
  std::string screenshot_path;  // empty: no screenshot
  std::string report_path;      // empty: no report
  // The terminal display's form.
  TerminalGraphics terminal_graphics = TerminalGraphics::automatic;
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

// Whether a file could be created at `path` (a file written beside it and removed again);
// `problem` says why not.
bool output_path_writable(const std::string& path, std::string& problem);

}  // namespace quorlane
