// read_clock: hours, minutes, seconds and hundredths to seconds since midnight.
#include "machine/numeric/clock.h"

#include <cstdint>

#include "machine/numeric/checked_arithmetic.h"
#include "machine/platform.h"

namespace quorlane {

float read_clock() {
  const host::TimeOfDay now = host::time_of_day();
  const auto minutes_of_day = static_cast<std::int16_t>(now.hour * 60 + now.minute);
  // Every step is exact up to the division; the quotient, rounded to a double and then to a
  // single, is the single nearest to the exact hundredths / 100.
  double value = minutes_of_day;
  value = checked_product(value, 60);
  value = checked_sum(value, now.second);
  value = checked_product(value, 100);
  value = checked_sum(value, now.hundredths);
  value = checked_quotient(value, 100);
  return checked_single(value);
}

}  // namespace quorlane
