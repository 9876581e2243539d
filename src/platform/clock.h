// The time of day from the host's clock, in hundredths of a second.
#pragma once

#include <cstdint>

namespace quorlane {

struct TimeOfDay {
  std::uint8_t hour = 0;  // 0 ... 23
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;  // 0 ... 99
};

// Local time of day from the system clock; the hundredths are the nanoseconds divided by
// 10,000,000, cut toward zero.
TimeOfDay system_time_of_day() noexcept;

// The source that time_of_day reads; tests replace it with a clock of their own.
using TimeOfDaySource = TimeOfDay (*)();
void set_time_of_day_source(TimeOfDaySource source) noexcept;  // nullptr: the system clock
TimeOfDay time_of_day() noexcept;

// Seconds on a clock that never goes back, for the host's own measurements.
double monotonic_seconds() noexcept;

}  // namespace quorlane
