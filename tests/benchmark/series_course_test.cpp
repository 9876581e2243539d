// The course of a series of passes: which pass comes next and whether it counts, when a fixed
// or an automatic plan is done, a stop, and a pass that drew other than the first.
#include "benchmark/pass_series.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/pass_plans.h"

namespace quorlane {
namespace {

using testing::automatic_plan;
using testing::fixed_plan;

// A pass that took `seconds`, drawn as every pass of the benchmark draws.
MeasuredPass pass_of(double seconds) {
  MeasuredPass pass;
  pass.result.monotonic_seconds = seconds;
  pass.result.totals = {72'000, 13'612'687, 478'638'398, 72'000'000, 26'863'832};
  pass.drawing_digest = "sha256:" + std::string(64, 'a');
  return pass;
}

// Takes passes of the spans that `span` gives (from pass 1) until the course is done or
// `limit` passes were taken; the numbers it asked for, in order.
std::vector<int> run_course(SeriesCourse& course, const std::function<double(int)>& span,
                            int limit = 1000) {
  std::vector<int> asked;
  while (!course.done() && static_cast<int>(asked.size()) < limit) {
    asked.push_back(course.next_pass());
    EXPECT_EQ(course.take(pass_of(span(course.next_pass()))), "");
  }
  return asked;
}

TEST(SeriesCourseTest, WarmUpsFirstThenTheCountedPassesUntilThePlanIsDone) {
  const struct {
    const char* name;
    PassPlan plan;
    std::vector<int> asked;
    std::vector<double> counted;
  } cases[] = {
      {"OnePass", fixed_plan(0, 1), {1}, {1}},
      {"TwoWarmUpsThreeRuns", fixed_plan(2, 3), {1, 2, 3, 4, 5}, {3, 4, 5}},
      {"OneWarmUpOneRun", fixed_plan(1, 1), {1, 2}, {2}},
  };
  for (const auto& c : cases) {
    SeriesCourse course(c.plan);
    EXPECT_EQ(run_course(course, [](int pass) { return pass; }), c.asked) << c.name;
    EXPECT_TRUE(course.done()) << c.name;
    EXPECT_TRUE(course.series().complete) << c.name;
    EXPECT_EQ(counted_spans(course.series()), c.counted) << c.name;
  }
}

// Spans of 1 give an interval of width 0 once there are enough passes for one (six), and the
// series ends once that has held at three counts, at eight; with a floor of eight passes, the
// three counts from it end at ten. Spans of 1 and 2 in turn never come within 1 %, and the
// series ends at its most.
TEST(SeriesCourseTest, AnAutomaticPlanIsDoneOnceItsIntervalIsNarrowEnough) {
  const struct {
    const char* name;
    PassPlan plan;
    std::function<double(int)> span;
    std::size_t counted;
  } cases[] = {
      {"EqualHeldFromSix", automatic_plan(0, 6, 100), [](int) { return 1.0; }, 8},
      {"EqualHeldFromEight", automatic_plan(0, 8, 100), [](int) { return 1.0; }, 10},
      {"NeverNarrow", automatic_plan(0, 5, 20), [](int pass) { return 1.0 + pass % 2; }, 20},
  };
  for (const auto& c : cases) {
    SeriesCourse course(c.plan);
    run_course(course, c.span);
    EXPECT_TRUE(course.done()) << c.name;
    EXPECT_TRUE(course.series().complete) << c.name;
    EXPECT_EQ(course.series().counted.size(), c.counted) << c.name;
  }
}

// A stop ends the series before its plan's last pass, not complete, even one whose interval
// was already narrow enough; after the last pass, or the pass that differed, it changes
// nothing.
TEST(SeriesCourseTest, AStopEndsTheSeriesOnlyBeforeItsLastPass) {
  const struct {
    const char* name;
    PassPlan plan;
    int taken;
    bool complete;
    std::size_t counted;
  } cases[] = {
      {"InTheThirdOfTen", fixed_plan(0, 10), 3, false, 3},
      {"InAWarmUp", fixed_plan(2, 10), 1, false, 0},
      {"AfterTheLast", fixed_plan(1, 3), 4, true, 3},
      {"AfterTheOnlyOne", fixed_plan(0, 1), 1, true, 1},
      {"OnceNarrowEnough", automatic_plan(0, 5, 100), 6, false, 6},
  };
  for (const auto& c : cases) {
    SeriesCourse course(c.plan);
    run_course(
        course, [](int) { return 1.0; }, c.taken);
    course.stop();
    EXPECT_TRUE(course.done()) << c.name;
    EXPECT_EQ(course.series().complete, c.complete) << c.name;
    EXPECT_EQ(course.series().counted.size(), c.counted) << c.name;
  }

  SeriesCourse differed(fixed_plan(0, 3));
  ASSERT_EQ(differed.take(pass_of(1)), "");
  MeasuredPass other = pass_of(1);
  other.result.totals.viewports = 1;
  ASSERT_NE(differed.take(other), "");
  differed.stop();
  EXPECT_TRUE(differed.series().complete);
}

// Every pass after the first, warm-up or counted, is held to the first: the digest first, then
// each total in turn. The differing pass is not counted and the series is done; time is not
// what must repeat.
TEST(SeriesCourseTest, APassThatDrewOtherwiseIsNotTakenAndEndsTheSeries) {
  const struct {
    std::function<void(MeasuredPass&)> differ;
    std::string says;
  } cases[] = {
      {[](MeasuredPass& p) {
         p.drawing_digest = "sha256:" + std::string(64, 'b');
         p.result.totals.viewports = 0;
       },
       "its drawing's digest differs (sha256:" + std::string(64, 'b') +
           " against sha256:" + std::string(64, 'a') + ")"},
      {[](MeasuredPass& p) { p.result.totals.viewports = 71'999; },
       "its count of viewports differs (71999 against 72000)"},
      {[](MeasuredPass& p) { p.result.totals.viewport_attempts += 1; },
       "its count of viewport attempts differs (13612688 against 13612687)"},
      {[](MeasuredPass& p) { p.result.totals.random_draws += 1; },
       "its count of random draws differs (478638399 against 478638398)"},
      {[](MeasuredPass& p) { p.result.totals.points_plotted = 0; },
       "its count of points plotted differs (0 against 72000000)"},
      {[](MeasuredPass& p) { p.result.totals.points_inside = 0; },
       "its count of points inside differs (0 against 26863832)"},
  };
  for (const int differing_pass : {2, 3}) {
    for (const auto& c : cases) {
      SeriesCourse course(fixed_plan(1, 3));
      run_course(
          course, [](int) { return 1.0; }, differing_pass - 1);
      MeasuredPass pass = pass_of(2.0);
      c.differ(pass);
      EXPECT_EQ(course.take(pass), c.says);
      EXPECT_TRUE(course.done()) << c.says;
      EXPECT_TRUE(course.series().complete) << c.says;
      EXPECT_EQ(course.series().counted.size(), static_cast<std::size_t>(differing_pass - 2));
    }
  }

  MeasuredPass slower = pass_of(2.0);
  slower.result.text = " 2";
  slower.result.seconds = 2;
  EXPECT_EQ(what_differs(pass_of(1.0), slower), "");
}

}  // namespace
}  // namespace quorlane
