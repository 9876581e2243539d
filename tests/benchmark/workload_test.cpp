// The workload from the fixed initial state: its first viewports and points, and the totals
// of a complete run.
#include "benchmark/workload.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/instrumentation.h"
#include "machine/numeric/conversions.h"
#include "machine/numeric/random.h"
#include "machine/screen/screen.h"
#include "support/screen_fixture.h"
#include "support/test_call_site.h"

namespace quorlane {
namespace {

struct PlottedPoint {
  float x, y;
  std::int16_t colour;
};

// Mode steps that record every point and then plot it through the real mode-13 step.
std::vector<PlottedPoint>* recorded_points = nullptr;
// These two counts live beside the recorder, not in points_, so that a run of 72,000,000 points
// can be checked without storing them.
std::uint64_t colour_256_points = 0;
std::uint64_t points_seen = 0;

// Stands in for the plot step of the mode table. It is a free function with no fixture to reach,
// so what it records goes through the namespace-level variables above.
void recording_plot_point(float x, float y, std::int16_t colour, CallSite site) {
  ++points_seen;
  colour_256_points += colour == 256;
  if (recorded_points != nullptr) recorded_points->push_back({x, y, colour});
  vga_256_colour_steps.plot_point(x, y, colour, site);
}

// Copies the real table and replaces one entry, so every other step still runs as in mode 13.
ModeSteps recording_steps() {
  ModeSteps steps = vga_256_colour_steps;
  steps.plot_point = recording_plot_point;
  return steps;
}

class WorkloadTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    steps_ = recording_steps();
    // The screen state holds a pointer to the table, not a copy, so the table is a member that
    // lasts as long as the test.
    screen_state.steps = &steps_;
    recorded_points = &points_;
    // The counts outlive a test, so each test has to start them from zero.
    colour_256_points = 0;
    points_seen = 0;
  }
  void TearDown() override {
    // points_ goes away with the fixture; a pointer left set would let a later plot write into a
    // dead vector.
    recorded_points = nullptr;
    ScreenFixture::TearDown();
  }

  ModeSteps steps_{};
  std::vector<PlottedPoint> points_;
};

struct Viewport {
  float x1, y1, x2, y2;
  std::uint64_t attempts;
};

// The total of attempts only grows, so the caller reads it before pick_viewport and the difference
// is this viewport's share.
Viewport accepted_viewport(std::uint64_t attempts_before) {
  const ProgramVariables& v = program_variables;
  return {v.x1, v.y1, v.x2, v.y2, instrumentation.totals.viewport_attempts - attempts_before};
}

TEST_F(WorkloadTest, FirstAttemptDrawsAndFailsTheFirstTest) {
  // Reproduce the first attempt's four draws without the loop around them.
  const double r1 = next_random(), r2 = next_random(), r3 = next_random(), r4 = next_random();
  // The draws are held as doubles, so each product is formed in double. Rounded to a single first,
  // a product just under a whole number could floor to the next one.
  EXPECT_EQ(floor_real(r1 * 700.0f), 493);
  EXPECT_EQ(floor_real(r2 * 700.0f), 373);
  EXPECT_EQ(floor_real(r3 * 500.0f), 289);
  EXPECT_EQ(floor_real(r4 * 500.0f), 144);
}

TEST_F(WorkloadTest, FirstThreeViewportsWithTheirAttempts) {
  const Viewport expected[] = {
      {203, 160, 255, 176, 201}, {89, 86, 195, 194, 50}, {42, 135, 196, 143, 140}};
  for (const Viewport& e : expected) {
    const std::uint64_t before = instrumentation.totals.viewport_attempts;
    const std::uint64_t draws_before = instrumentation.totals.random_draws;
    pick_viewport(testing::test_call_site);
    const Viewport got = accepted_viewport(before);
    EXPECT_EQ(got.x1, e.x1);
    EXPECT_EQ(got.y1, e.y1);
    EXPECT_EQ(got.x2, e.x2);
    EXPECT_EQ(got.y2, e.y2);
    EXPECT_EQ(got.attempts, e.attempts);
    // An attempt takes its four draws whether or not it is accepted: 201 attempts for the first
    // viewport make 804 draws.
    EXPECT_EQ(instrumentation.totals.random_draws - draws_before, 4 * e.attempts);
    // The points draw from the same generator, so the second and third viewports come out as
    // expected only if the thousand points before each are scattered too.
    set_viewport(static_cast<std::int16_t>(got.x1), static_cast<std::int16_t>(got.y1),
                 static_cast<std::int16_t>(got.x2), static_cast<std::int16_t>(got.y2),
                 testing::test_call_site);
    scatter_points(testing::test_call_site);
  }
  EXPECT_EQ(points_.size(), 3000u);
}

TEST_F(WorkloadTest, FirstPointsOfTheFirstViewport) {
  pick_viewport(testing::test_call_site);
  EXPECT_EQ(instrumentation.totals.random_draws, 804u);
  set_viewport(203, 160, 255, 176, testing::test_call_site);
  scatter_points(testing::test_call_site);
  ASSERT_GE(points_.size(), 2u);
  EXPECT_EQ(points_[0].colour, 235);
  // Compared exactly: the literal is the single's full decimal expansion. The second point's
  // shorter literals are rounded, hence the tolerant comparison there.
  EXPECT_EQ(static_cast<double>(points_[0].x), 59.284198760986328125);
  EXPECT_EQ(static_cast<double>(points_[0].y), 70.22901153564453125);
  EXPECT_EQ(points_[1].colour, 249);  // after 268, 575, 576, 990 and 931 were drawn again
  EXPECT_FLOAT_EQ(points_[1].x, 81.005898f);
  EXPECT_FLOAT_EQ(points_[1].y, 76.987747f);
}

TEST_F(WorkloadTest, CompleteRunTotals) {
  recorded_points = nullptr;
  run_workload_loops();
  EXPECT_EQ(program_variables.x1, 118);
  EXPECT_EQ(program_variables.y1, 104);
  EXPECT_EQ(program_variables.x2, 134);
  EXPECT_EQ(program_variables.y2, 169);
  EXPECT_EQ(screen_state.viewport.left, 118);
  EXPECT_EQ(screen_state.viewport.bottom, 169);
  EXPECT_EQ(instrumentation.totals.viewports, 72'000u);
  EXPECT_EQ(instrumentation.totals.viewport_attempts, 13'612'687u);
  // Four draws for each of the 13,612,687 attempts make 54,450,748; the other 424,187,650 go to
  // the 72,000,000 points, about 5.9 for each.
  EXPECT_EQ(instrumentation.totals.random_draws, 478'638'398u);
  // The generator's own state agrees: exactly that many steps from the initial state.
  const std::uint32_t state_after_run = random_state;
  random_state = random_initial_state;
  for (std::uint64_t i = 0; i < 478'638'398u; ++i) {
    next_random();
  }
  EXPECT_EQ(random_state, state_after_run);
  EXPECT_EQ(instrumentation.totals.points_plotted, 72'000'000u);
  // The recorder's own count has to equal the program's, which shows that the plots went through
  // the replaced step.
  EXPECT_EQ(points_seen, 72'000'000u);
  EXPECT_EQ(colour_256_points, 279'940u);
  // The loops leave their counters one step past their bounds.
  EXPECT_EQ(program_variables.outer_counter, 4);
  // This counter runs downwards, so one step past its bound of 0 is -1; the point counter runs up
  // and ends one past the 1000 points of a viewport.
  EXPECT_EQ(program_variables.middle_counter, -1);
  EXPECT_EQ(program_variables.inner_counter, 1501);
  EXPECT_EQ(program_variables.point_counter, 1001);
  // No point reaches the top 40 pixel rows, where only the progress text (colour 15) lies.
  for (std::size_t i = 0; i < 40 * 320; ++i) {
    ASSERT_TRUE(load_video_byte(i) == 0 || load_video_byte(i) == 15) << i;
  }
}

}  // namespace
}  // namespace quorlane
