// Every warning that a run can give, in one place: what each notices, the threshold that it
// goes by, its code and its sentence. Warnings go to standard error after the end, one line
// each, and into the report; they never change the exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/process/thread_usage.h"

namespace quorlane {

enum class WarningCode {
  preempted,        // a pass's span exceeds its CPU time by more than preempted_share of it
  outliers,         // passes whose modified Z-score lies beyond outlier_score_limit
  slow_first_pass,  // the first counted pass is slow_first_pass_share slower than the rest
  high_load,        // the load at start leaves less than free_processors_wanted free
  terminal_output,  // the passes drew on the terminal, whose work competes with theirs
};

// The code as the report writes it: "preempted", "outliers", ...
const char* warning_code_name(WarningCode code) noexcept;

struct Warning {
  WarningCode code = WarningCode::preempted;
  std::string message;  // one sentence, no line break
};

// A pass whose thread ran for less than its span by more than this share of the span waited
// for its processor (or had it stolen): other work ran there meanwhile.
inline constexpr double preempted_share = 0.10;
// The first counted pass, where there are at least slow_first_pass_min_passes, is slower
// than the median of the others by more than this share of it.
inline constexpr double slow_first_pass_share = 0.10;
inline constexpr int slow_first_pass_min_passes = 3;
// The 1-minute load average at start, L, on N processors online: high when N - L, the
// processors left free on average, is less than this.
inline constexpr double free_processors_wanted = 0.5;

// What the rules look at: the counted passes and the conditions of the run.
struct RunFacts {
  std::vector<double> spans;     // the counted passes' monotonic seconds, in order
  std::vector<PassUsage> usage;  // what each of them used, in the same order
  int warmup_passes = 0;
  std::optional<double> load_average;
  unsigned processor_count = 1;
  bool drew_on_terminal = false;  // the terminal display showed the passes
};

// The warnings that `facts` call for, in the order of WarningCode; none for a clean run.
std::vector<Warning> run_warnings(const RunFacts& facts);

// "quorlane: warning: " and the sentence, and a line break, for standard error.
std::string warning_line(const Warning& warning);

}  // namespace quorlane
