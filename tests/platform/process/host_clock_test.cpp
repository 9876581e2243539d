// The time of day: the pure rule on worked values, and the system clock read through it in a
// time zone of its own.
#include "platform/process/host_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace quorlane {
namespace {

struct WorkedTime {
  const char* name;
  std::int64_t seconds;
  std::int64_t nanoseconds;
  std::int64_t utc_offset_seconds;
  host::TimeOfDay expected;
};

TEST(TimeOfDayTest, WorkedValues) {
  const WorkedTime cases[] = {
      {"the epoch, at midnight", 0, 0, 0, {0, 0, 0, 0}},
      {"the last hundredth of a day", 86'399, 999'999'999, 0, {23, 59, 59, 99}},
      {"2026-12-26 10:00:12.89 UTC", 1'798'279'212, 890'000'000, 0, {10, 0, 12, 89}},
      {"just below a hundredth", 1'798'279'212, 9'999'999, 0, {10, 0, 12, 0}},
      {"exactly one hundredth", 1'798'279'212, 10'000'000, 0, {10, 0, 12, 1}},
      {"just below two hundredths", 1'798'279'212, 19'999'999, 0, {10, 0, 12, 1}},
      {"18:45 UTC at +05:30 is past local midnight", 1'798'310'700, 0, 19'800, {0, 15, 0, 0}},
      {"02:00 UTC at -03:30 is the evening before",
       1'798'250'400,
       500'000'000,
       -12'600,
       {22, 30, 0, 50}},
      {"23:59:59 UTC at +05:45", 1'798'243'199, 0, 20'700, {5, 44, 59, 0}},
      {"a second before the epoch", -1, 990'000'000, 0, {23, 59, 59, 99}},
  };
  for (const WorkedTime& c : cases) {
    const host::TimeOfDay t = time_of_day_at(c.seconds, c.nanoseconds, c.utc_offset_seconds);
    EXPECT_EQ(t.hour, c.expected.hour) << c.name;
    EXPECT_EQ(t.minute, c.expected.minute) << c.name;
    EXPECT_EQ(t.second, c.expected.second) << c.name;
    EXPECT_EQ(t.hundredths, c.expected.hundredths) << c.name;
  }
}

// A time zone set for one test and put back after it.
class ZoneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = ::getenv("TZ")) saved_ = zone;
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  static void use_zone(const char* posix_zone) {
    ::setenv("TZ", posix_zone, 1);
    ::tzset();
  }
  std::optional<std::string> saved_;
};

std::int64_t hundredths_of_day(const host::TimeOfDay& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

using SystemClockTest = ZoneFixture;

TEST_F(SystemClockTest, ReadsTheLocalTimeOfTheZone) {
  // Five and a half hours east of UTC, and three and a half west: the time of day read lies
  // between two readings of the real-time clock taken around it, in that zone.
  for (const auto& [zone, offset] :
       {std::pair{"IST-5:30", 19'800}, std::pair{"NST+3:30", -12'600}}) {
    use_zone(zone);
    timespec before{};
    timespec after{};
    ::clock_gettime(CLOCK_REALTIME, &before);
    const host::TimeOfDay now = system_time_of_day();
    ::clock_gettime(CLOCK_REALTIME, &after);
    const std::int64_t low =
        hundredths_of_day(time_of_day_at(before.tv_sec, before.tv_nsec, offset));
    const std::int64_t high =
        hundredths_of_day(time_of_day_at(after.tv_sec, after.tv_nsec, offset));
    const std::int64_t read = hundredths_of_day(now);
    if (low <= high) {
      EXPECT_TRUE(low <= read && read <= high)
          << zone << ": " << read << " not in " << low << " ... " << high;
    } else {  // midnight between the two readings
      EXPECT_TRUE(read >= low || read <= high) << zone << ": " << read;
    }
  }
}

}  // namespace
}  // namespace quorlane
