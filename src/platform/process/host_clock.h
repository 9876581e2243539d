// The host's clocks: the local time of day in hundredths, and a monotonic one.
#pragma once

#include "machine/platform.h"

namespace quorlane {

// Local time of day from the system clock; the hundredths are the nanoseconds divided by
// 10,000,000, cut toward zero.
host::TimeOfDay system_time_of_day() noexcept;

// Seconds on a clock that never goes back.
double monotonic_clock_seconds() noexcept;

}  // namespace quorlane
