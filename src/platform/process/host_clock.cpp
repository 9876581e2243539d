// The system clocks.
#include "platform/process/host_clock.h"

#include <time.h>

namespace quorlane {

host::TimeOfDay system_time_of_day() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return host::TimeOfDay{static_cast<std::uint8_t>(local.tm_hour),
                         static_cast<std::uint8_t>(local.tm_min),
                         // A leap second shows as second 60; the day has no place for it.
                         static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec),
                         static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

double monotonic_clock_seconds() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace quorlane
