// The warnings that a run gives: each notices something in the run's facts that makes its
// numbers less trustworthy. Warnings go to standard error after the end, one line each, and
// into the report; they never change the exit status. run_warnings.cpp holds their rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/thread_usage.h"

namespace quorlane {

struct Warning {
  std::string_view code;  // as the report writes it: "preempted", "outliers", ...
  std::string message;    // one sentence, no line break
};

// A copy of a run of --jobs among those that ran together: its counted passes.
struct CopyFacts {
  int copy = 1;  // from 1
  std::vector<double> spans;
  std::vector<PassUsage> usage;  // in the same order
};

// The copies of a run of --jobs, beside the copy alone whose passes are the run's.
struct JobsFacts {
  std::vector<CopyFacts> copies;  // none for a single run
  double scaling = 1;             // their summed rate over the copy alone's
};

// What the rules look at: the counted passes and the conditions of the run.
struct RunFacts {
  std::vector<double> spans;     // the counted passes' monotonic seconds, in order
  std::vector<PassUsage> usage;  // what each of them used, in the same order
  int warmup_passes = 0;
  std::optional<double> load_average;
  unsigned processor_count = 1;
  bool drew_on_terminal = false;           // the terminal display showed the passes
  std::optional<double> end_load_average;  // just after the last pass
  double clock_step = 1e-9;                // of the clock that timed the passes, in seconds
  // --runs=auto: the precision asked (a fraction), and the most passes it may count.
  bool automatic = false;
  double precision = 0;
  int most_runs = 0;
  bool complete = true;  // false: Ctrl-C stopped the series
  // The cgroup's CPU quota as processors (usable_processors.h); none where none is set.
  std::optional<double> quota_processors;
  JobsFacts jobs;
};

// The warnings that `facts` call for, in the order of the rules; none for a clean run.
std::vector<Warning> run_warnings(const RunFacts& facts);

// The code of every warning, in the order of the rules.
std::vector<std::string_view> warning_codes();

// The manual page's list of the warnings, in scdoc: each code, and what the manual says of it
// indented under it.
std::string warnings_manual();

// "quorlane: warning: " and the sentence, and a line break, for standard error.
std::string warning_line(const Warning& warning);

}  // namespace quorlane
