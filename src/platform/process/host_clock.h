// The host's clocks: the local time of day in hundredths, and a monotonic one.
#pragma once

#include <cstdint>

#include "machine/platform.h"

namespace quorlane {

// The local time of day at `seconds` since the epoch and `nanoseconds` (0 ... 999,999,999)
// into that second, `utc_offset_seconds` east of UTC: the hundredths are the nanoseconds
// divided by 10,000,000, cut toward zero. POSIX time has no leap seconds, so the second is
// never 60.
host::TimeOfDay time_of_day_at(std::int64_t seconds, std::int64_t nanoseconds,
                               std::int64_t utc_offset_seconds) noexcept;

// The time of day now, from the system clock and the local time zone.
host::TimeOfDay system_time_of_day() noexcept;

// Seconds on a clock that never goes back.
double monotonic_clock_seconds() noexcept;

// The step of that clock in seconds, as the system gives its resolution.
double monotonic_clock_step() noexcept;

}  // namespace quorlane
