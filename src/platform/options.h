// The command line: options that choose how the host shows and records a run. None of them
// changes the workload.
#pragma once

#include <string>

namespace quorlane {

enum class DisplayChoice { automatic, window, terminal, none };

struct HostOptions {
  DisplayChoice display = DisplayChoice::automatic;
  int scale_factor = 3;         // window only, 1 ... 8
  std::string screenshot_path;  // empty: no screenshot
  std::string report_path;      // empty: no report
};

inline HostOptions host_options;

inline constexpr int min_scale_factor = 1;
inline constexpr int max_scale_factor = 8;
inline constexpr int usage_exit_status = 2;

// Parses the command line into host_options. --help and --version print and end the process
// with status 0; a bad option or value, or an output path that cannot be written, prints one
// line on standard error and ends it with status 2. Nothing else has happened by then.
void parse_host_options(int argc, char** argv);

// Whether a file could be created at `path` (a file written beside it and removed again);
// `problem` says why not.
bool output_path_writable(const std::string& path, std::string& problem);

}  // namespace quorlane
