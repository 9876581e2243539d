// A quorlane run that a test watches while it runs: whether it is still running, and an end
// awaited for a limited time only, so that a run that never ends fails the test instead of
// hanging it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/process_helpers.h"

namespace quorlane::testing {

class WatchedProgram {
 public:
  // Starts the built quorlane as start_quorlane does.
  explicit WatchedProgram(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {},
                          const std::vector<int>& closed = {});
  // A run still going is killed.
  ~WatchedProgram();
  WatchedProgram(const WatchedProgram&) = delete;
  WatchedProgram& operator=(const WatchedProgram&) = delete;

  bool running();
  // True once the run has ended, false if it is still running after `timeout`.
  bool wait_for_end(std::chrono::milliseconds timeout);

  int pid() const { return program_.pid; }
  int exit_status() const { return exit_status_; }  // -1 until it has ended
  // The bytes written to standard output so far.
  std::uintmax_t output_size() const;
  std::string standard_output() const { return read_file(program_.output_path); }
  std::string standard_error() const { return read_file(program_.error_path); }

 private:
  RunningProgram program_;
  bool ended_ = false;
  int exit_status_ = -1;
};

}  // namespace quorlane::testing
