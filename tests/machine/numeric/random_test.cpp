// The generator's sequence from its fixed initial state.
#include "machine/numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>

#include "benchmark/workload.h"

namespace quorlane {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_machine(); }
};

TEST_F(RandomTest, FirstSixDrawsFollowTheSequence) {
  struct Step {
    std::uint32_t state;
    double value;
  };
  constexpr Step steps[] = {{11837123, 0.7055475115776062}, {8949370, 0.5334240198135376},
                            {9722709, 0.5795186161994934},  {4858052, 0.289562463760376},
                            {5065847, 0.30194801092147827}, {12997982, 0.7747400999069214}};
  for (const Step& step : steps) {
    const float r = next_random();
    EXPECT_EQ(random_state, step.state);
    EXPECT_EQ(static_cast<double>(r), step.value);
    // Dividing by 2^24 is exact for these states, so the draw must equal the quotient with no
    // tolerance.
    EXPECT_EQ(static_cast<double>(r), step.state / 16777216.0);
  }
}

TEST_F(RandomTest, FullPeriodReturnsToTheStartAndVisitsEveryState) {
  // One flag per 24-bit state. States are marked after each draw, so the initial state is marked
  // only when the sequence comes back to it.
  std::vector<bool> seen(1u << 24);
  for (std::uint32_t i = 0; i < (1u << 24); ++i) {
    next_random();
    ASSERT_FALSE(seen[random_state]) << "state repeated after " << i << " draws";
    seen[random_state] = true;
  }
  // 2^24 draws without a repeat have visited every state, and the last one must close the cycle at
  // the start.
  EXPECT_EQ(random_state, random_initial_state);
}

// Relies on the full period: on a cycle of 2^24 states, 2^24 - 1 steps forward from a state end on
// its predecessor. The next draw then produces the wanted state, 0 or 16777215.
TEST_F(RandomTest, ExtremeStatesGiveZeroAndTheLargestSingleBelowOne) {
  // The state before s is found by stepping the full period minus one.
  auto state_before = [](std::uint32_t target) {
    random_state = target;
    for (std::uint32_t i = 0; i < (1u << 24) - 1; ++i) {
      next_random();
    }
    return random_state;
  };
  random_state = state_before(0);
  EXPECT_EQ(next_random(), 0.0f);
  random_state = state_before(16777215);
  EXPECT_EQ(next_random(), 1.0f - 0x1p-24f);
  EXPECT_EQ(static_cast<double>(1.0f - 0x1p-24f), 0.99999994039535522);
}

}  // namespace
}  // namespace quorlane
