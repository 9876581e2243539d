// Helpers for tests that end the process or run the built program.
#pragma once

#include <string>
#include <vector>

#include "machine/exit_status.h"

namespace quorlane::testing {

// What a shell prints after a run that ended with `status`, where the test has it echo
// "exit=$?" (PaneRun does).
inline std::string shown_exit(ExitStatus status) {
  return "exit=" + std::to_string(status.code());
}

// A fresh path in the test's temporary folder (nothing is created there).
std::string temporary_path(const std::string& name);
std::string read_file(const std::string& path);

// The ids of the processes running now, as /proc lists them.
std::vector<int> process_ids();

// Sends the standard output of the current process to `path` (used inside death tests,
// whose child writes its error report there for the parent to read).
void redirect_standard_output(const std::string& path);

struct ProgramResult {
  int exit_status = -1;  // the exit code, or 128 + signal number
  std::string standard_output;
  std::string standard_error;
};

// A running quorlane whose standard output and standard error go to files.
struct RunningProgram {
  int pid = -1;
  std::string output_path;
  std::string error_path;
};

// Starts the built quorlane with `arguments`, standard input from /dev/null, and the extra
// environment entries ("NAME=value") added to the test's own environment, in the place of any
// of the same name there. The descriptors in `closed` (0, 1 or 2) are closed in the program
// instead (nothing of a closed one is read back).
RunningProgram start_quorlane(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment = {},
                              const std::vector<int>& closed = {});

// Waits for it to end and collects what it wrote.
ProgramResult finish_quorlane(const RunningProgram& program);

ProgramResult run_quorlane(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {});

// What a run wrote to standard error less its warnings ("quorlane: warning: ..." lines), which
// depend on how busy the machine is while it runs.
std::string without_warnings(const std::string& standard_error);

// `text` quoted for a POSIX shell.
std::string shell_quote(const std::string& text);

// Runs `command` with bash -c and gives its standard output (a failure to start is an
// empty string).
std::string shell_output(const std::string& command);

}  // namespace quorlane::testing
