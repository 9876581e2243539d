// The relative-speed rule against values worked out by hand.
#include "benchmark/relative_speed.h"

#include <gtest/gtest.h>

namespace quorlane {
namespace {

struct RelativeSpeedCase {
  const char* name;
  double median, deviation, fastest_median, fastest_deviation;
  double ratio, uncertainty;
};

class RelativeSpeedTest : public testing::TestWithParam<RelativeSpeedCase> {};

TEST_P(RelativeSpeedTest, MatchesTheWorkedValues) {
  const RelativeSpeedCase& worked = GetParam();
  const RelativeSpeed speed = relative_speed(worked.median, worked.deviation, worked.fastest_median,
                                             worked.fastest_deviation);
  EXPECT_NEAR(speed.ratio, worked.ratio, 1e-12);
  EXPECT_NEAR(speed.uncertainty, worked.uncertainty, 1e-12);
}

// Worked by hand: the relative deviations add in quadrature. 2.4 ± 0.12 is 5 %, so against
// an exact 1.2 the ratio 2 is ± 5 % (0.1); 1.5 ± 3 % over 1.0 ± 4 % is 1.5 ± 5 % (3-4-5);
// 2.6 ± 5 % over 1.3 ± 12 % is 2 ± 13 % (5-12-13). A series against itself is 1, and its
// uncertainty counts both sides.
INSTANTIATE_TEST_SUITE_P(
    WorkedPairs, RelativeSpeedTest,
    testing::Values(RelativeSpeedCase{"Equal", 2, 0, 2, 0, 1, 0},
                    RelativeSpeedCase{"ExactTwiceAsSlow", 3, 0, 1.5, 0, 2, 0},
                    RelativeSpeedCase{"OnlyTheSlowerVaries", 2.4, 0.12, 1.2, 0, 2, 0.1},
                    RelativeSpeedCase{"OnlyTheFastestVaries", 1.23, 0, 1, 0.01, 1.23, 0.0123},
                    RelativeSpeedCase{"ThreeFourFive", 1.5, 0.045, 1, 0.04, 1.5, 0.075},
                    RelativeSpeedCase{"FiveTwelveThirteen", 2.6, 0.13, 1.3, 0.156, 2, 0.26},
                    RelativeSpeedCase{"ItselfWithDeviation", 1.2, 0.012, 1.2, 0.012, 1,
                                      0.014142135623730951}),
    [](const testing::TestParamInfo<RelativeSpeedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorlane
