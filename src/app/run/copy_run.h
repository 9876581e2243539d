// A copy of --jobs, on its own side: what the lead told it when it started, and its run, which
// waits for the word to go and hands its passes over instead of telling them.
#pragma once

#include "app/run/pass_series.h"
#include "app/run/screenshot_once.h"

namespace quorlane {

struct CopyRole {
  int number = 1;      // from 1, among the copies that run together (1 of 1 when alone)
  int count = 1;       // the copies that run together
  int result_fd = -1;  // the pipe to the lead: copy_result.h's lines
  int go_fd = -1;      // the pipe from the lead, whose end (no writer left) is the word to go
};

// This process's role as a copy; none in a run that is no copy.
const CopyRole* this_copy() noexcept;

// Makes this process a copy with `role` (the lead's child, right after it was started).
void become_copy(const CopyRole& role) noexcept;

// The copy's run: tells the lead it is ready, waits for the word to go, runs `plan` without
// progress or summary (telling the lead as each pass begins), hands the counted passes to the
// lead, and takes `screenshot`. Returns to start-up, which ends the copy.
void run_as_copy(const PassPlan& plan, ScreenshotOnce& screenshot);

}  // namespace quorlane
