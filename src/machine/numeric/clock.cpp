// read_clock: hours, minutes, seconds and hundredths to seconds since midnight.
#include "machine/numeric/clock.h"

#include <cstdint>

#include "machine/platform.h"

namespace quorlane {

float read_clock() {
  const host::TimeOfDay now = host::time_of_day();
  const auto minutes_of_day = static_cast<std::int16_t>(now.hour * 60 + now.minute);
  // Every step is exact up to the division; the quotient, rounded to a double and then to a
  // single, is the single nearest to the exact hundredths / 100.
  double value = minutes_of_day;
  value = value * 60;
  value = value + now.second;
  value = value * 100;
  value = value + now.hundredths;
  value = value / 100;
  return static_cast<float>(value);
}

}  // namespace quorlane
