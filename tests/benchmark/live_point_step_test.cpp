// The 256-colour screen's point step that the workload runs (plot_vga_point, inlined into the
// point loop) against the general plotting path (plot_point through the mode's step): the same
// pixels and the same inside-count, point by point and over a whole run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "benchmark/workload.h"
#include "machine/instrumentation.h"
#include "machine/numeric/conversions.h"
#include "machine/numeric/random.h"
#include "machine/screen/screen.h"
#include "support/screen_fixture.h"
#include "support/test_call_site.h"

namespace quorlane {
namespace {

class LivePointStepTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    fake_platform::capture_output(&transcript_);  // the progress lines of the whole runs
  }

  std::string transcript_;

  static std::vector<std::uint8_t> frame() {
    std::vector<std::uint8_t> pixels(video_size);
    for (std::size_t i = 0; i < video_size; ++i)
      pixels[i] = load_video_byte(i);
    return pixels;
  }
};

// Coordinates as the workload forms them, 0 <= x < 100: every quarter, so that every tie of the
// rounding (0.5, 1.5, ... 99.5) comes in, and the singles right beside a tie and below 100.
std::vector<float> coordinates() {
  std::vector<float> values;
  for (int quarter = 0; quarter < 400; ++quarter)
    values.push_back(static_cast<float>(quarter) / 4);
  for (const float tie : {0.5f, 1.5f, 2.5f, 50.5f, 98.5f, 99.5f}) {
    values.push_back(std::nextafter(tie, 0.0f));
    values.push_back(std::nextafter(tie, 100.0f));
  }
  values.push_back(std::nextafter(100.0f, 0.0f));
  return values;
}

// Every coordinate that the workload forms, one from each of the generator's 2^24 states, is
// given the offset that the general step's rounding gives it (round_half_even, ties to even).
TEST(LivePointOffsetTest, EveryCoordinateOfTheWorkloadRoundsAsTheGeneralStepRounds) {
  for (std::uint32_t state = 0; state <= random_state_mask; ++state) {
    const float x = nearest_single(times(RandomDraw{state}, 100));
    const double rounded = round_half_even(x);
    if (vga_point_offset(x) != static_cast<std::uint32_t>(rounded)) {
      FAIL() << "state " << state << ": " << x << " gives " << vga_point_offset(x) << ", not "
             << rounded;
    }
  }
  // The ties and their neighbours, and the largest single below 100.
  for (const float x : coordinates()) {
    ASSERT_EQ(vga_point_offset(x), static_cast<std::uint32_t>(round_half_even(x))) << x;
  }
}

TEST_F(LivePointStepTest, PlacesAndClipsEachPointAsTheGeneralStepDoes) {
  struct Viewport {
    std::int16_t left, top, right, bottom;
  };
  const Viewport viewports[] = {
      {203, 160, 255, 176},  // the workload's first: most points fall beyond its far corner
      {0, 40, 319, 199},     // wider and taller than any point reaches
      {10, 50, 11, 51},      // the smallest a viewport can be, two by two pixels
      {250, 130, 319, 199},  // points pass the screen's right and bottom edges
      {42, 135, 196, 143},   // wide and low
  };
  const std::vector<float> values = coordinates();
  for (const Viewport& v : viewports) {
    SCOPED_TRACE(::testing::Message()
                 << "viewport " << v.left << "," << v.top << " - " << v.right << "," << v.bottom);
    set_viewport(v.left, v.top, v.right, v.bottom, testing::test_call_site);
    const VgaPointTarget target = vga_point_target();
    std::uint64_t points = 0, inside = 0;
    // Each point is drawn by one step in a colour and taken away again by the other in colour
    // 0, in both orders: a pixel left standing is one that the two steps place differently.
    for (const float x : values) {
      for (const float y : values) {
        const auto colour = static_cast<ColourIndex>(1 + points % 255);
        const std::uint64_t inside_before = instrumentation.totals.points_inside;
        const bool live_inside = plot_vga_point(target, x, y, colour);
        vga_256_colour_steps.plot_point(x, y, 0, testing::test_call_site);
        const bool general_inside = instrumentation.totals.points_inside != inside_before;
        ASSERT_EQ(live_inside, general_inside) << x << ", " << y;
        vga_256_colour_steps.plot_point(x, y, colour, testing::test_call_site);
        plot_vga_point(target, x, y, 0);
        ++points;
        inside += live_inside;
      }
    }
    EXPECT_GT(inside, 0u);
    EXPECT_EQ(instrumentation.totals.points_inside, 2 * inside);
    instrumentation.totals.points_inside = 0;
    const std::vector<std::uint8_t> pixels = frame();
    for (std::size_t i = 0; i < video_size; ++i) {
      ASSERT_EQ(pixels[i], 0) << "pixel " << i % video_width << "," << i / video_width;
    }
  }
}

// The whole workload twice from the same start: once through the live step, as the program
// runs it, and once with the mode's steps copied, so that the point loop finds no 256-colour
// screen to inline and calls plot_point for every point.
TEST_F(LivePointStepTest, WholeRunDrawsWhatTheGeneralPathDraws) {
  ASSERT_TRUE(vga_plots_points());
  run_workload_loops();
  const std::vector<std::uint8_t> live_frame = frame();
  const RunTotals live = instrumentation.totals;

  reset_machine();
  set_screen_mode(13, testing::test_call_site);
  clear_screen(testing::test_call_site);
  const ModeSteps general_steps = vga_256_colour_steps;
  screen_state.steps = &general_steps;
  ASSERT_FALSE(vga_plots_points());
  run_workload_loops();
  const RunTotals general = instrumentation.totals;

  EXPECT_EQ(live, general);
  EXPECT_EQ(live.points_plotted, 72'000'000u);
  EXPECT_GT(live.points_inside, 0u);
  const std::vector<std::uint8_t> general_frame = frame();
  for (std::size_t i = 0; i < video_size; ++i) {
    ASSERT_EQ(live_frame[i], general_frame[i])
        << "pixel " << i % video_width << "," << i / video_width;
  }
}

}  // namespace
}  // namespace quorlane
