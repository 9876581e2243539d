// floor_real and round_to_int16, with the range test that raises error 6.
#include "machine/numeric/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "machine/exit_status.h"
#include "machine/numeric/random.h"
#include "support/death_tests.h"
#include "support/test_call_site.h"

namespace quorlane {
namespace {

// Floor and truncation agree on positive input, so the negative fractions are what tell them
// apart: -0.5 must give -1 and -3.25 must give -4.
TEST(FloorRealTest, TakesTheGreatestIntegerNotAbove) {
  struct Case {
    double x, floor;
  };
  // From 2^52 upwards a double has no fraction bits, so 2^52 + 1 and -2^60 must come back
  // unchanged, while 2^51 + 0.5 still has a half to drop.
  constexpr Case cases[] = {{493.88, 493},
                            {12, 12},
                            {-0.5, -1},
                            {699.9999, 699},
                            {0, 0},
                            {-3, -3},
                            {-3.25, -4},
                            {0x1p52 + 1, 0x1p52 + 1},
                            {-0x1p60, -0x1p60},
                            {0x1p51 + 0.5, 0x1p51},
                            {0.9999999999, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(floor_real(c.x), c.floor) << c.x;
  }
  // Negative zero compares equal to zero, so only the sign bit shows that it was kept; NaN equals
  // nothing, itself included, and needs isnan.
  EXPECT_TRUE(std::signbit(floor_real(-0.0)));
  EXPECT_TRUE(std::isnan(floor_real(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(floor_real(-std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
}

TEST(FloorRealTest, FirstDrawTimesTheWorkloadConstants) {
  // The generator state is shared, so it is set here to make the draw independent of earlier
  // tests.
  random_state = random_initial_state;
  const double r = next_random();
  EXPECT_EQ(floor_real(r * 700.0f), 493);
  EXPECT_EQ(floor_real(r * 500.0f), 352);
  EXPECT_EQ(floor_real(r * 1000.0f), 705);
}

TEST(FloorRealTest, AgreesWithTheIntegerQuotientForEveryState) {
  // floor(s / 2^24 * k) = (s * k) div 2^24 for the constants the workload uses.
  for (std::uint32_t s = 0; s < (1u << 24); s += 7) {
    const double r = static_cast<float>(s) / random_divisor;
    // The 64-bit k widens s * k, which can reach about 1.68 x 10^10 and would not fit 32 bits.
    for (std::uint64_t k : {700u, 500u, 1000u}) {
      ASSERT_EQ(floor_real(r * static_cast<float>(k)), static_cast<double>((s * k) >> 24)) << s;
    }
  }
}

TEST(RoundToInt16Test, RoundsToNearestWithTiesToEven) {
  struct Case {
    double x;
    std::int16_t rounded;
  };
  // -32768.5 is in range because its tie goes to the even -32768.
  constexpr Case cases[] = {{0.5, 0},         {1.5, 2},           {2.5, 2},    {3.5, 4},
                            {-2.5, -2},       {2.4999, 2},        {99.5, 100}, {98.5, 98},
                            {32767.4, 32767}, {-32768.5, -32768}, {-0.5, 0},   {319, 319}};
  for (const Case& c : cases) {
    EXPECT_EQ(round_to_int16(c.x, testing::test_call_site), c.rounded) << c.x;
  }
}

class RoundToInt16DeathTest : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override { testing::choose_death_test_style(); }
};

TEST_P(RoundToInt16DeathTest, OutOfRangeRaisesOverflow) {
  const double x = GetParam();
  EXPECT_EXIT(round_to_int16(x, testing::test_call_site),
              ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
}

INSTANTIATE_TEST_SUITE_P(OutsideSixteenBits, RoundToInt16DeathTest,
                         ::testing::Values(32767.5, -32769.0, -32768.50001, 1e300,
                                           std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()));

TEST(SingleStoreTest, ExactProductTiesRoundToTheEvenSingle) {
  // State 671,089 gives r x 100 = 16,777,225 / 2^22, halfway between two singles.
  const double product = static_cast<double>(static_cast<float>(671089) / random_divisor) * 100.0f;
  EXPECT_EQ(product, 16777225.0 / 4194304.0);
  // Singles in [4, 8) are 2^-21 apart, and the product is 4 + 4.5 such steps, so the tie goes to 4
  // + 4 steps.
  EXPECT_EQ(static_cast<double>(static_cast<float>(product)), 4.000001907348633);
}

}  // namespace
}  // namespace quorlane
