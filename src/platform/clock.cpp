// The system clock.
#include "platform/clock.h"

#include <time.h>

namespace quorlane {
namespace {

// Reads the host's clocks: the local time of day, through a replaceable source, and a monotonic
// count of seconds. The source pointer is plain shared state, and monotonic_seconds does not go
// through it.
TimeOfDaySource time_of_day_source = nullptr;

}  // namespace

TimeOfDay system_time_of_day() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  // The nanoseconds stay below 1,000,000,000, so the hundredths end at 99: 987,654,321 gives 98.
  return TimeOfDay{static_cast<std::uint8_t>(local.tm_hour),
                   static_cast<std::uint8_t>(local.tm_min),
                   // A leap second shows as second 60; the day has no place for it.
                   static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                   static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

void set_time_of_day_source(TimeOfDaySource source) noexcept {
  time_of_day_source = source;
}

TimeOfDay time_of_day() noexcept {
  return time_of_day_source != nullptr ? time_of_day_source() : system_time_of_day();
}

double monotonic_seconds() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace quorlane
