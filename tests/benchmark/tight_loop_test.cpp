// The exact integer forms of the draws' products, over every state of the generator, and the
// tight loop that uses them drawing the program's picture.
#include "tight_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "benchmark/workload.h"
#include "machine/instrumentation.h"
#include "machine/numeric/conversions.h"
#include "machine/numeric/random.h"
#include "machine/screen/screen.h"
#include "support/screen_fixture.h"

namespace quorlane {
namespace {

// The program's floating-point path: the draw as a single, the product formed in double
// (exact), then floored, or rounded once to the nearest single.
double floor_of_product(std::uint32_t state, float constant) {
  const float draw = static_cast<float>(state) / random_divisor;
  return floor_real(static_cast<double>(draw) * constant);
}
float single_of_product(std::uint32_t state, float constant) {
  const float draw = static_cast<float>(state) / random_divisor;
  return static_cast<float>(static_cast<double>(draw) * constant);
}

TEST(ExactFormsTest, FloorOfADrawTimesAWholeConstantIsAShiftOverEveryState) {
  for (const std::uint32_t constant : {700u, 500u, 1000u}) {
    SCOPED_TRACE(constant);
    for (std::uint32_t state = 0; state < (1u << 24); ++state) {
      const std::uint64_t shifted = (std::uint64_t{state} * constant) >> 24;
      ASSERT_EQ(floor_of_product(state, static_cast<float>(constant)), static_cast<double>(shifted))
          << state;
    }
  }
}

TEST(ExactFormsTest, ADrawTimesAHundredAsASingleIsAScaledConversionOverEveryState) {
  for (std::uint32_t state = 0; state < (1u << 24); ++state) {
    const float scaled = static_cast<float>(static_cast<std::int32_t>(state * 100)) * 0x1p-24f;
    const float expected = single_of_product(state, 100.0f);
    ASSERT_EQ(std::memcmp(&scaled, &expected, sizeof scaled), 0) << state;
  }
}

class TightLoopTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    fake_platform::capture_output(&transcript_);  // the progress lines of the program's run
  }

  std::string transcript_;
};

TEST_F(TightLoopTest, DrawsTheProgramsPictureWithTheSameTotals) {
  run_workload_loops();
  std::vector<std::uint8_t> tight(bench::tight_frame_bytes);
  std::vector<int> shown;
  static std::vector<int>* progress = nullptr;
  progress = &shown;
  const bench::TightTotals totals =
      bench::run_tight_workload(tight.data(), [](int n) { progress->push_back(n); });
  EXPECT_EQ(totals.viewport_attempts, instrumentation.totals.viewport_attempts);
  EXPECT_EQ(totals.random_draws, instrumentation.totals.random_draws);
  EXPECT_EQ(totals.points_inside, instrumentation.totals.points_inside);
  ASSERT_EQ(shown.size(), 72'000u);
  EXPECT_EQ(shown.front(), 2499);
  EXPECT_EQ(shown.back(), 1000);
  // The tight loop draws no text: compare the rows under the five text rows.
  for (std::size_t i = 40 * video_width; i < video_size; ++i) {
    ASSERT_EQ(tight[i], load_video_byte(i))
        << "pixel " << i % video_width << "," << i / video_width;
  }
}

}  // namespace
}  // namespace quorlane
