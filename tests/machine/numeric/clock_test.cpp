// read_clock from the fake host's time of day.
#include "machine/numeric/clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/fake_platform.h"

namespace quorlane {
namespace {

using host::TimeOfDay;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_platform::reset(); }
};

TEST_F(ClockTest, ReadingsAreTheNearestSingles) {
  struct Case {
    TimeOfDay time;
    double seconds;
  };
  constexpr Case cases[] = {
      {{10, 0, 0, 55}, 36000.55078125},  {{10, 0, 12, 89}, 36012.890625}, {{0, 0, 0, 0}, 0},
      {{23, 59, 59, 99}, 86399.9921875}, {{23, 59, 50, 0}, 86390},        {{0, 0, 10, 0}, 10}};
  for (const Case& c : cases) {
    fake_platform::set_time_of_day(c.time);
    EXPECT_EQ(static_cast<double>(read_clock()), c.seconds);
  }
}

TEST_F(ClockTest, TwoRoundingsEqualOneForEveryHundredthOfTheDay) {
  for (int n = 0; n < 8'640'000; ++n) {
    fake_platform::set_time_of_day(
        {static_cast<std::uint8_t>(n / 360000), static_cast<std::uint8_t>(n / 6000 % 60),
         static_cast<std::uint8_t>(n / 100 % 60), static_cast<std::uint8_t>(n % 100)});
    const float f = read_clock();
    // 100 x f is exact in double, so the distances to n are exact; the neighbours are farther.
    const double distance = std::fabs(100.0 * f - n);
    const double below = std::fabs(100.0 * std::nextafter(f, -1.0f) - n);
    const double above = std::fabs(100.0 * std::nextafter(f, 1e6f) - n);
    ASSERT_LT(distance, below) << n;
    ASSERT_LT(distance, above) << n;
  }
}

}  // namespace
}  // namespace quorlane
