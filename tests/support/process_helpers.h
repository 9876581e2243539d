// Helpers for tests that end the process or run the built program.
#pragma once

#include <string>
#include <vector>

namespace quorlane::testing {

// A fresh path in the test's temporary folder (nothing is created there).
std::string temporary_path(const std::string& name);
std::string read_file(const std::string& path);

// Sends the standard output of the current process to `path` (used inside death tests,
// whose child writes its error report there for the parent to read).
void redirect_standard_output(const std::string& path);

struct ProgramResult {
  int exit_status = -1;  // the exit code, or 128 + signal number
  std::string standard_output;
  std::string standard_error;
};

// Runs the built quorlane with `arguments`, standard input from /dev/null, and the extra
// environment entries ("NAME=value") added to the test's own environment.
ProgramResult run_quorlane(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {});

}  // namespace quorlane::testing
