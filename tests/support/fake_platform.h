// The host that the machine's and the benchmark's tests link instead of the real platform: no
// display, no terminal, no signals. What it is asked to do is recorded; what it answers is set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/platform.h"

namespace quorlane::fake_platform {

// Puts every setting below back to its default: standard output goes to file descriptor 1,
// the display comes up, no keyboard, the clock reads 00:00:00.00 and the monotonic clock 0.
void reset();

// While set, standard output is appended to `sink` instead of going to file descriptor 1.
void capture_output(std::string* sink);

// Whether bring_up_display succeeds, and how often it was called.
void set_display_available(bool available);
int display_bring_ups();

// Called when an error report begins, in the process that reports (a death test's child).
void set_error_report_hook(void (*hook)());

// The time of day that every read gives.
void set_time_of_day(host::TimeOfDay reading);
// The time of day that each read gives, in turn; the last one repeats.
void set_times_of_day(std::vector<host::TimeOfDay> readings);

// Each read of the monotonic clock moves it on by `step_seconds`.
void set_monotonic_step(double step_seconds);

// A keyboard whose keys go down, one each, at the given polls of the final wait (counted from
// 1 after begin_key_wait).
void set_keyboard(bool present, std::vector<int> key_down_at_polls = {});
int key_wait_polls();

}  // namespace quorlane::fake_platform
