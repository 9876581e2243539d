// What the run is doing, for the displays to show outside the 320 x 200 frame (the window's
// title, the terminal's free row). The frame itself never shows any of it.
#pragma once

#include <cstdint>
#include <string>

namespace quorlane {

struct RunStatus {
  enum class Phase : std::uint8_t {
    starting,  // before the first pass
    running,   // a pass is under way
    waiting,   // the final wait: a key ends it
  };
  Phase phase = Phase::starting;
  int pass = 0;          // the pass under way, from 1; warm-up passes come first; 0 before any
  int pass_count = 1;    // warm-up and counted passes together
  int warmup_count = 0;  // the first warmup_count passes are not counted
  bool count_is_most = false;  // pass_count is the most there may be (--runs=auto)
  std::string result_text;     // the result as printed, once a pass has printed it
};

// Any thread may set or read the status; each call copies it whole under a lock.
void set_run_status(const RunStatus& status);
RunStatus run_status();
// Changes with every set_run_status, so that a display thread can tell cheaply whether there
// is something new to show.
std::uint64_t run_status_generation() noexcept;

}  // namespace quorlane
