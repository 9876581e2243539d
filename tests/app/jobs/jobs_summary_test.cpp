// The --jobs summary line, with the intervals and without them.
#include "app/jobs/jobs_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorlane {
namespace {

// One set of figures is written without intervals, then with them, then with a core layout, so
// each form differs from the last by what was added.
TEST(JobsSummaryTest, TellsTheScalingTheThroughputAndTheSlowestCopy) {
  JobsFigures f;
  f.copies = 4;
  f.slowest_copy = 3;
  f.together_median_seconds = 1.91;
  f.alone_median_seconds = 1.80126;
  f.scaling = 3.7722;
  // This is 3.7722 / 4 copies = 0.94305, written as 94.3 %.
  f.share_of_linear = 0.94305;
  f.together_points_per_second = 150.8e6;
  EXPECT_EQ(jobs_summary_line(f),
            "4 copies: 3.77 \u00d7 the copy alone (too few runs for a 95 % interval, which takes "
            "6), 94.3 % of linear; 150.8 million points/s, each copy's own summed; 1.8013 s a "
            "pass alone; the slowest, copy 3, 1.9100 s a pass\n");
  f.together_median_interval = FigureInterval{.low = 1.9, .high = 1.93};
  // Bounds are rounded like the scaling itself, to two decimals: 3.851 becomes 3.85.
  f.scaling_interval = FigureInterval{.low = 3.7, .high = 3.851};
  EXPECT_EQ(jobs_summary_line(f),
            "4 copies: 3.77 \u00d7 the copy alone (95 % interval 3.70 to 3.85), 94.3 % of linear; "
            "150.8 million points/s, each copy's own summed; 1.8013 s a pass alone; the slowest, "
            "copy 3, 1.9100 s a pass (95 % interval 1.9000 s to 1.9300 s)\n");
  // Two of the four on one core: the scaling against the three cores as well.
  EXPECT_THAT(jobs_summary_line(f, {.cores = 3, .sharing = 2}),
              ::testing::EndsWith("s); 4 copies on 3 cores, 2 sharing one: 125.7 % of linear "
                                  "against the cores\n"));
  // With a core for each copy and none shared, the clause about cores is left out, since 3.7722 /
  // 4 would only repeat the share already told. On three cores it was 3.7722 / 3, or 125.7 %.
  EXPECT_EQ(jobs_summary_line(f, {.cores = 4, .sharing = 0}), jobs_summary_line(f));
}

}  // namespace
}  // namespace quorlane
