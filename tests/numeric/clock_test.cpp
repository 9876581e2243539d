// read_clock from a replaced time of day.
#include "numeric/clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"

namespace quorlane {
namespace {

// Compares read_clock, seconds since midnight as a float, with times set through fake_now.
// ClockTest installs fake_clock as the time source, so a test assigns fake_now before each read;
// the last test reads the system's time without it.
TimeOfDay fake_now{};
TimeOfDay fake_clock() {
  return fake_now;
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { set_time_of_day_source(fake_clock); }
  void TearDown() override { set_time_of_day_source(nullptr); }
};

TEST_F(ClockTest, ReadingsAreTheNearestSingles) {
  struct Case {
    TimeOfDay time;
    double seconds;
  };
  // Between 32768 and 65536 floats lie 1/256 apart: 0.55 * 256 = 140.8 rounds to 141, and 141/256
  // = 0.55078125.
  constexpr Case cases[] = {
      {{10, 0, 0, 55}, 36000.55078125},  {{10, 0, 12, 89}, 36012.890625}, {{0, 0, 0, 0}, 0},
      {{23, 59, 59, 99}, 86399.9921875}, {{23, 59, 50, 0}, 86390},        {{0, 0, 10, 0}, 10}};
  for (const Case& c : cases) {
    fake_now = c.time;
    EXPECT_EQ(static_cast<double>(read_clock()), c.seconds);
  }
}

TEST_F(ClockTest, TwoRoundingsEqualOneForEveryHundredthOfTheDay) {
  for (int n = 0; n < 8'640'000; ++n) {
    fake_now = {static_cast<std::uint8_t>(n / 360000), static_cast<std::uint8_t>(n / 6000 % 60),
                static_cast<std::uint8_t>(n / 100 % 60), static_cast<std::uint8_t>(n % 100)};
    const float f = read_clock();
    // 100 x f is exact in double, so the distances to n are exact; the neighbours are farther.
    const double distance = std::fabs(100.0 * f - n);
    // The lower neighbour is sought towards -1, not 0, because at n = 0 a step towards 0 would
    // give f itself and the strict comparison would fail.
    const double below = std::fabs(100.0 * std::nextafter(f, -1.0f) - n);
    const double above = std::fabs(100.0 * std::nextafter(f, 1e6f) - n);
    ASSERT_LT(distance, below) << n;
    ASSERT_LT(distance, above) << n;
  }
}

TEST(SystemClockTest, GivesAValidTimeOfDay) {
  const TimeOfDay now = system_time_of_day();
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  EXPECT_LE(now.second, 59);
  EXPECT_LE(now.hundredths, 99);
}

}  // namespace
}  // namespace quorlane
