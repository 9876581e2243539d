// The passes of a run: their order, the status shown for each, when an automatic series or
// Ctrl-C ends them, and the end of a run whose pass draws other than the first.
#include "app/run/pass_series.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/exit_status.h"
#include "platform/console/closing_lines.h"
#include "platform/display/run_status.h"
#include "platform/process/signals.h"
#include "support/death_tests.h"
#include "support/pass_plans.h"

namespace quorlane {
namespace {

// The seam: passes measured without the benchmark, each as the test says, one of them
// differing from the first where the test says so.
struct CannedPasses {
  int measured = 0;
  int differing_pass = 0;  // 0: every pass is the first's
  std::function<void(MeasuredPass&)> differ;
  std::vector<RunStatus> statuses;
  std::function<double(int pass)> span = [](int pass) { return pass; };
  int interrupted_pass = 0;  // 0: no Ctrl-C
  // What the observer was told: before each pass, its number and the passes counted so far;
  // -1 once the series was over.
  std::vector<std::pair<int, int>> observed;
};
CannedPasses canned;

MeasuredPass canned_pass() {
  ++canned.measured;
  canned.statuses.push_back(run_status());
  if (canned.measured == canned.interrupted_pass) request_interrupt();
  MeasuredPass pass;
  pass.result.monotonic_seconds = canned.span(canned.measured);
  pass.result.text = " " + std::to_string(canned.measured);
  pass.result.seconds = canned.measured;
  pass.result.totals = {72'000, 13'612'687, 478'638'398, 72'000'000, 26'863'832};
  pass.drawing_digest = "sha256:" + std::string(64, 'a');
  if (canned.measured == canned.differing_pass) canned.differ(pass);
  return pass;
}

constexpr SeriesObserver recorder{.before_pass =
                                      [](const PassPlan&, int pass, const PassSeries& so_far) {
                                        canned.observed.emplace_back(
                                            pass, static_cast<int>(so_far.counted.size()));
                                      },
                                  .after_series = [] { canned.observed.emplace_back(-1, 0); }};

using testing::automatic_plan;
using testing::fixed_plan;

class PassSeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::choose_death_test_style();
    canned = CannedPasses{};
  }
};

TEST_F(PassSeriesTest, WarmUpsFirstThenTheCountedPassesInOrder) {
  const PassSeries series = run_pass_series(fixed_plan(2, 3), canned_pass, recorder);
  EXPECT_EQ(canned.measured, 5);
  EXPECT_TRUE(series.complete);
  EXPECT_EQ(canned.observed,
            (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {-1, 0}}));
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
    EXPECT_FALSE(status.count_is_most);
  }
}

// Spans of 1 but for a 0.5 and a 1.5 among the first three: the interval of six, seven or
// eight passes is their whole range, 0.5 to 1.5; that of nine runs from the 2nd to the 8th,
// 1 to 1, within 1 %, and held at nine, ten and eleven it ends the series. Equal spans have no
// interval before six, and hold from six to eight. Spans of 1 and 2 in turn never come within
// 1 %, and the series ends at its most.
TEST_F(PassSeriesTest, AnAutomaticSeriesEndsOnceItsIntervalIsNarrowEnough) {
  const struct {
    const char* name;
    std::function<double(int)> span;
    int counted;
  } cases[] = {
      {"NarrowFromNine", [](int pass) { return pass == 3   ? 0.5
                                               : pass == 4 ? 1.5
                                                           : 1.0; }, 11},
      {"EqualHeldFromSix", [](int) { return 1.0; }, 8},
      {"NeverNarrow", [](int pass) { return 1.0 + pass % 2; }, 100},
  };
  for (const auto& c : cases) {
    canned = CannedPasses{};
    canned.span = c.span;
    const PassSeries series = run_pass_series(automatic_plan(1, 5, 100), canned_pass);
    EXPECT_EQ(static_cast<int>(series.counted.size()), c.counted) << c.name;
    EXPECT_EQ(canned.measured, c.counted + 1) << c.name;
    EXPECT_TRUE(series.complete) << c.name;
    ASSERT_FALSE(canned.statuses.empty());
    EXPECT_TRUE(canned.statuses.back().count_is_most) << c.name;
    EXPECT_EQ(canned.statuses.back().pass_count, 101) << c.name;
  }
}

// Ctrl-C ends the series once the pass under way is done, and marks it not complete; in the
// last pass, or in a run of one, there is nothing left to stop. The request stays for the rest
// of the process, so each case runs in one of its own: its exit status is the number of passes
// counted, plus 100 where the series is complete.
[[noreturn]] void run_interrupted(PassPlan plan, int interrupted_pass) {
  canned = CannedPasses{};
  canned.interrupted_pass = interrupted_pass;
  const PassSeries series = run_pass_series(plan, canned_pass);
  std::_Exit(static_cast<int>(series.counted.size()) + (series.complete ? 100 : 0));
}

TEST_F(PassSeriesTest, CtrlCStopsTheSeriesAfterThePassUnderWay) {
  const struct {
    const char* name;
    PassPlan plan;
    int interrupted_pass;
    int status;
  } cases[] = {
      {"InTheThirdOfTen", fixed_plan(0, 10), 3, 3},   {"InAWarmUp", fixed_plan(2, 10), 1, 0},
      {"InTheLast", fixed_plan(1, 3), 4, 103},        {"InTheOnlyOne", fixed_plan(0, 1), 1, 101},
      {"Automatic", automatic_plan(0, 5, 100), 7, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(run_interrupted(c.plan, c.interrupted_pass), ::testing::ExitedWithCode(c.status),
                "")
        << c.name;
  }
}

TEST_F(PassSeriesTest, OnePassIsTheRunAsBefore) {
  const PassSeries series = run_pass_series(fixed_plan(0, 1), canned_pass);
  EXPECT_EQ(canned.measured, 1);
  ASSERT_EQ(series.counted.size(), 1u);
  EXPECT_EQ(series.counted[0].result.text, " 1");
}

[[noreturn]] void run_with_a_differing_pass(int differing_pass,
                                            std::function<void(MeasuredPass&)> differ) {
  take_over_closing_lines();
  canned.differing_pass = differing_pass;
  canned.differ = std::move(differ);
  run_pass_series(fixed_plan(1, 3), canned_pass);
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
    EXPECT_EXIT(run_with_a_differing_pass(c.pass, c.differ),
                ::testing::ExitedWithCode(ExitStatus::own_fault.code()),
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
