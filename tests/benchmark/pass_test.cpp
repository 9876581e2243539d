// A pass of the benchmark as a value: what run_benchmark returns, and the one reset that lets a
// second pass repeat the first.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "benchmark/workload.h"
#include "machine/instrumentation.h"
#include "machine/numeric/random.h"
#include "machine/screen/screen.h"
#include "machine/screen/text_grid.h"
#include "support/fake_platform.h"
#include "support/test_call_site.h"
#include "support/text_fixture.h"

namespace quorlane {
namespace {

struct Pass {
  RunResult result;
  std::string transcript;
  std::vector<std::uint8_t> frame;
};

class PassTest : public testing::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    redirect_to_string();
    reset_machine();  // as start-up leaves it: mode 0, nothing drawn
  }

  Pass run_pass() {
    const std::size_t before = captured().size();
    Pass pass{.result = run_benchmark(), .transcript = {}, .frame = {}};
    pass.transcript = captured().substr(before);
    for (std::size_t i = 0; i < video_size; ++i)
      pass.frame.push_back(load_video_byte(i));
    return pass;
  }
};

TEST_F(PassTest, ReturnsWhatItMeasuredAndRepeatsAfterTheReset) {
  fake_platform::set_times_of_day(
      {{10, 0, 0, 55}, {10, 0, 12, 89}, {23, 59, 50, 0}, {0, 0, 10, 0}});
  fake_platform::set_monotonic_step(0.25);
  const Pass first = run_pass();
  reset_machine();
  const Pass second = run_pass();

  EXPECT_EQ(first.result.start_time, 36000.55078125);
  EXPECT_EQ(first.result.end_time, 36012.890625);
  EXPECT_EQ(first.result.text, " 12.33984375");
  EXPECT_EQ(first.result.seconds, 12.33984375);
  EXPECT_EQ(first.result.monotonic_seconds, 0.25);
  EXPECT_EQ(second.result.text, "-86380");
  EXPECT_EQ(second.result.seconds, -86380);

  // Every total the same after the reset; those of the workload's shape as it fixes them.
  const RunTotals& totals = first.result.totals;
  EXPECT_EQ(second.result.totals, totals);
  EXPECT_EQ(totals.viewports, 72'000u);
  EXPECT_EQ(totals.viewport_attempts, 13'612'687u);
  EXPECT_EQ(totals.random_draws, 478'638'398u);
  EXPECT_EQ(totals.points_plotted, 72'000'000u);
  EXPECT_GT(totals.points_inside, 0u);

  // The same lines but the result, and the same frame: the text went to standard output.
  const std::size_t result_at = first.transcript.rfind("Result: ");
  ASSERT_NE(result_at, std::string::npos);
  EXPECT_EQ(first.transcript.substr(result_at), "Result:  12.33984375 \r\n");
  EXPECT_EQ(second.transcript.substr(0, result_at), first.transcript.substr(0, result_at));
  EXPECT_EQ(second.transcript.substr(result_at), "Result: -86380 \r\n");
  EXPECT_TRUE(first.frame == second.frame);
}

// Without the reset the mode switch finds mode 13 and does nothing, the generator goes on,
// and the second pass draws over the first: the reset is what makes passes equal.
TEST_F(PassTest, WithoutTheResetASecondPassDrawsOtherwise) {
  const Pass first = run_pass();
  const Pass second = run_pass();
  EXPECT_NE(second.result.totals, first.result.totals);
  EXPECT_FALSE(first.frame == second.frame);
}

TEST_F(PassTest, ResetPutsTheWholeMachineBackAsStartUpFoundIt) {
  run_pass();
  locate_cursor(7, 9, testing::test_call_site);
  print_string("ab");
  ASSERT_NE(redirect_column, 1);
  reset_machine();

  EXPECT_EQ(screen_state.mode, 0);
  EXPECT_EQ(screen_state.steps, &text_screen_steps);
  EXPECT_EQ(screen_state.foreground, 7);
  EXPECT_FALSE(screen_state.viewport.user_defined);
  EXPECT_EQ(screen_state.viewport.right, 0);
  EXPECT_EQ(palette, Palette{});
  for (std::size_t i = 0; i <= video_size; ++i)
    ASSERT_EQ(video_memory[i], 0) << i;
  for (const std::uint8_t component : dac_registers)
    ASSERT_EQ(component, 0);
  TextGridSnapshot grid;
  snapshot_text_grid(grid);
  for (const TextCell& cell : grid)
    ASSERT_EQ(cell, TextCell{});
  EXPECT_EQ(text_cursor.row, 1);
  EXPECT_EQ(text_cursor.column, 1);
  EXPECT_EQ(text_window.first_row, 1);
  EXPECT_EQ(text_window.last_row, 1);
  EXPECT_EQ(redirect_column, 1);
  EXPECT_EQ(random_state, random_initial_state);
  EXPECT_EQ(instrumentation.totals, RunTotals{});
  EXPECT_EQ(instrumentation.monotonic_start, 0);
  EXPECT_EQ(instrumentation.monotonic_end, 0);
  const ProgramVariables& v = program_variables;
  for (const float variable : {v.outer_counter, v.middle_counter, v.inner_counter, v.x1, v.x2, v.y1,
                               v.y2, v.point_counter, v.point_colour})
    EXPECT_EQ(variable, 0);
  EXPECT_EQ(v.start_time, 0);
  EXPECT_EQ(v.end_time, 0);
  // What start-up took over from the host stays: the text still goes to standard output.
  EXPECT_TRUE(startup_state.output_redirected);
}

}  // namespace
}  // namespace quorlane
