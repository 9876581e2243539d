// The passes of a run: their order, the status shown for each, and the end of a run whose pass
// draws other than the first.
#include "platform/host/pass_series.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console/closing_lines.h"
#include "platform/display/run_status.h"
#include "support/death_tests.h"

namespace quorlane {
namespace {

// The seam: passes measured without the benchmark, each as the test says, one of them
// differing from the first where the test says so.
struct CannedPasses {
  int measured = 0;
  int differing_pass = 0;  // 0: every pass is the first's
  std::function<void(MeasuredPass&)> differ;
  std::vector<RunStatus> statuses;
};
CannedPasses canned;

MeasuredPass canned_pass() {
  ++canned.measured;
  canned.statuses.push_back(run_status());
  MeasuredPass pass;
  pass.result.monotonic_seconds = canned.measured;
  pass.result.text = " " + std::to_string(canned.measured);
  pass.result.seconds = canned.measured;
  pass.result.totals = {72'000, 13'612'687, 478'638'398, 72'000'000, 26'863'832};
  pass.drawing_digest = "sha256:" + std::string(64, 'a');
  if (canned.measured == canned.differing_pass) canned.differ(pass);
  return pass;
}

class PassSeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::choose_death_test_style();
    canned = CannedPasses{};
  }
};

TEST_F(PassSeriesTest, WarmUpsFirstThenTheCountedPassesInOrder) {
  const PassSeries series = run_pass_series({.warmup_passes = 2, .counted_passes = 3}, canned_pass);
  EXPECT_EQ(canned.measured, 5);
  ASSERT_EQ(series.counted.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(series.counted[i].result.monotonic_seconds, static_cast<double>(i + 3));
  }
  EXPECT_THAT(series.started_at,
              ::testing::MatchesRegex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:"
                                      "[0-6][0-9]Z"));
  // Each pass was shown as under way before it was measured, counted from 1 with the warm-ups.
  ASSERT_EQ(canned.statuses.size(), 5u);
  for (int pass = 1; pass <= 5; ++pass) {
    const RunStatus& status = canned.statuses[static_cast<std::size_t>(pass - 1)];
    EXPECT_EQ(status.phase, RunStatus::Phase::running) << pass;
    EXPECT_EQ(status.pass, pass);
    EXPECT_EQ(status.pass_count, 5);
    EXPECT_EQ(status.warmup_count, 2);
  }
}

TEST_F(PassSeriesTest, OnePassIsTheRunAsBefore) {
  const PassSeries series = run_pass_series({}, canned_pass);
  EXPECT_EQ(canned.measured, 1);
  ASSERT_EQ(series.counted.size(), 1u);
  EXPECT_EQ(series.counted[0].result.text, " 1");
}

[[noreturn]] void run_with_a_differing_pass(int differing_pass,
                                            std::function<void(MeasuredPass&)> differ) {
  take_over_closing_lines();
  canned.differing_pass = differing_pass;
  canned.differ = std::move(differ);
  run_pass_series({.warmup_passes = 1, .counted_passes = 3}, canned_pass);
  std::_Exit(0);
}

// A pass, warm-up or counted, that differs ends the run at once with status 70 and a line
// that says what differed, written at the end.
TEST_F(PassSeriesTest, APassThatDrawsOtherwiseEndsTheRunWithStatus70) {
  const struct {
    int pass;
    std::function<void(MeasuredPass&)> differ;
    std::string says;
  } cases[] = {
      {3, [](MeasuredPass& p) { p.drawing_digest = "sha256:" + std::string(64, 'b'); },
       "its drawing's digest differs \\(sha256:b{64} against sha256:a{64}\\)"},
      {2, [](MeasuredPass& p) { p.result.totals.random_draws += 1; },
       "its count of random draws differs \\(478638399 against 478638398\\)"},
      {4, [](MeasuredPass& p) { p.result.totals.points_inside = 0; },
       "its count of points inside differs \\(0 against 26863832\\)"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(run_with_a_differing_pass(c.pass, c.differ), ::testing::ExitedWithCode(70),
                "^quorlane: pass " + std::to_string(c.pass) + " did not draw what pass 1 drew: " +
                    c.says + "; this is a fault of quorlane, and the run is void\n$");
  }
}

TEST(PassDifferenceTest, NothingToSayForAnEqualPass) {
  MeasuredPass pass;
  pass.result.totals.viewports = 72'000;
  pass.drawing_digest = "sha256:" + std::string(64, 'c');
  MeasuredPass slower = pass;
  slower.result.monotonic_seconds = 2;  // time is not what must repeat
  slower.result.text = " 2";
  EXPECT_EQ(pass_difference(2, pass, slower), "");
}

}  // namespace
}  // namespace quorlane
