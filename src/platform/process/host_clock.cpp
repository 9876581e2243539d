// The system clocks.
#include "platform/process/host_clock.h"

#include <time.h>

namespace quorlane {

namespace {
constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::int64_t nanoseconds_per_hundredth = 10'000'000;
}  // namespace

host::TimeOfDay time_of_day_at(std::int64_t seconds, std::int64_t nanoseconds,
                               std::int64_t utc_offset_seconds) noexcept {
  // The second of the local day, counted from midnight also before the epoch.
  std::int64_t of_day = (seconds + utc_offset_seconds) % seconds_per_day;
  // The remainder takes the sign of the dividend: one second before the epoch at offset 0 gives
  // -1, which becomes 86,399, or 23:59:59.
  if (of_day < 0) of_day += seconds_per_day;
  return host::TimeOfDay{static_cast<std::uint8_t>(of_day / 3600),
                         static_cast<std::uint8_t>(of_day / 60 % 60),
                         static_cast<std::uint8_t>(of_day % 60),
                         static_cast<std::uint8_t>(nanoseconds / nanoseconds_per_hundredth)};
}

host::TimeOfDay system_time_of_day() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  // Only the offset is taken from the local time; it is the one in force at this instant, daylight
  // saving included.
  return time_of_day_at(now.tv_sec, now.tv_nsec, local.tm_gmtoff);
}

double monotonic_clock_seconds() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // The clock's starting point is unspecified, so only differences between two readings mean
  // anything.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double monotonic_clock_step() noexcept {
  timespec step{};
  // If the resolution cannot be read, the step is taken as one nanosecond, the smallest that a
  // timespec can express.
  if (::clock_getres(CLOCK_MONOTONIC, &step) != 0) return 1e-9;
  return static_cast<double>(step.tv_sec) + static_cast<double>(step.tv_nsec) * 1e-9;
}

}  // namespace quorlane
