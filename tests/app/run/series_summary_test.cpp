// The summary lines of a run's counted passes and of its sittings, from worked series.
#include "app/run/series_summary.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

constexpr SeriesEnd fixed_ten{
    .planned_passes = 10, .automatic = false, .precision = 0, .complete = true};

SeriesEnd automatic(double precision, bool complete = true) {
  return {.planned_passes = 100, .automatic = true, .precision = precision, .complete = complete};
}

// Worked by hand. Ten spans sorted 1.7 1.8 1.9 1.95 2.0 2.05 2.1 2.2 2.3 5.1: median 2.025, and
// for ten the interval runs from the 2nd to the 9th. Six spans sorted 0.99 0.995 1.0 1.002 1.005
// 1.01: median 1.001, interval the whole range, whose farther end lies 0.011 / 1.001 = 1.10 %
// away. Fewer than six have no interval.
TEST(SeriesSummaryTest, MedianWithItsIntervalRangeAndCount) {
  const std::vector<double> ten{1.9, 2.3, 1.7, 2.0, 5.1, 1.8, 2.1, 1.95, 2.05, 2.2};
  const std::vector<double> six{1.00, 1.01, 0.99, 1.005, 0.995, 1.002};
  const struct {
    const char* name;
    std::vector<double> spans;
    SeriesEnd end;
    std::string line;
  } cases[] = {
      {"Ten", ten, fixed_ten,
       "2.0250 s (median; 95 % interval 1.8000 s to 2.3000 s), min 1.7000 s, max 5.1000 s, "
       "10 runs\n"},
      {"TooFew",
       {2, 1, 3},
       fixed_ten,
       "2.0000 s (median; too few runs for a 95 % interval, which takes 6), min 1.0000 s, "
       "max 3.0000 s, 3 runs\n"},
      {"Stopped",
       {1, 2},
       {.planned_passes = 10, .automatic = false, .precision = 0, .complete = false},
       "1.5000 s (median; too few runs for a 95 % interval, which takes 6), min 1.0000 s, "
       "max 2.0000 s, 2 of 10 runs (stopped by Ctrl-C)\n"},
      {"AutomaticReached", six, automatic(0.02),
       "1.0010 s (median; 95 % interval 0.9900 s to 1.0100 s), min 0.9900 s, max 1.0100 s, "
       "6 runs, automatic: within \u00b11.10 % (\u00b12 % asked)\n"},
      {"AutomaticNotReached", six, automatic(0.01),
       "1.0010 s (median; 95 % interval 0.9900 s to 1.0100 s), min 0.9900 s, max 1.0100 s, "
       "6 runs, automatic: within \u00b11.10 %, not the \u00b11 % asked\n"},
      {"AutomaticStopped",
       {2, 1, 3},
       automatic(0.005, false),
       "2.0000 s (median; too few runs for a 95 % interval, which takes 6), min 1.0000 s, "
       "max 3.0000 s, 3 of at most 100 runs (stopped by Ctrl-C), automatic: no interval yet "
       "for the \u00b10.5 % asked\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(series_summary_line(c.spans, c.end), c.line) << c.name;
  }
}

// Medians 1.0, 1.1 and 1.2: their median 1.1, their mean 1.1 and their sample standard
// deviation 0.1, which is 9.09 % of it. One sitting has no deviation.
TEST(SeriesSummaryTest, SittingsTheirMediansRangeAndSpread) {
  const struct {
    const char* name;
    std::vector<double> medians;
    int planned;
    bool complete;
    std::string line;
  } cases[] = {
      {"Three",
       {1.2, 1.0, 1.1},
       3,
       true,
       "3 sittings: 1.1000 s (median of their medians), min 1.0000 s, max 1.2000 s, their "
       "standard deviation 9.09 % of their mean\n"},
      {"Stopped",
       {1.0, 1.2},
       5,
       false,
       "2 of 5 sittings (stopped by Ctrl-C): 1.1000 s (median of their medians), min 1.0000 s, "
       "max 1.2000 s, their standard deviation 12.86 % of their mean\n"},
      {"StoppedInTheFirst",
       {1.5},
       4,
       false,
       "1 of 4 sittings (stopped by Ctrl-C): 1.5000 s (median of their medians), min 1.5000 s, "
       "max 1.5000 s\n"},
      {"None", {}, 3, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sittings_summary_line(c.medians, c.planned, c.complete), c.line) << c.name;
  }
}

}  // namespace
}  // namespace quorlane
