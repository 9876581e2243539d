// The system's time of day.
#include "platform/process/host_clock.h"

#include <gtest/gtest.h>

namespace quorlane {
namespace {

TEST(SystemClockTest, GivesAValidTimeOfDay) {
  const host::TimeOfDay now = system_time_of_day();
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  EXPECT_LE(now.second, 59);
  EXPECT_LE(now.hundredths, 99);
}

}  // namespace
}  // namespace quorlane
