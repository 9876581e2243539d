// The summary line of a run's counted passes, from worked statistics.
#include "platform/host/series_summary.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

TEST(SeriesSummaryTest, MedianMadAndRangeToFourPlaces) {
  const struct {
    std::vector<double> spans;
    std::string line;
  } cases[] = {
      {{1.2031, 1.1953, 1.2813, 1.2092, 1.1970},
       "1.2031 s \u00b1 0.0061 s (median \u00b1 MAD), min 1.1953 s, max 1.2813 s, 5 runs\n"},
      // An even count: the mean of the middle two, and of the middle two deviations.
      {{2.0, 1.0, 4.0, 3.0},
       "2.5000 s \u00b1 1.0000 s (median \u00b1 MAD), min 1.0000 s, max 4.0000 s, 4 runs\n"},
      {{0.123456, 0.123456},
       "0.1235 s \u00b1 0.0000 s (median \u00b1 MAD), min 0.1235 s, max 0.1235 s, 2 runs\n"},
      {{12.5},
       "12.5000 s \u00b1 0.0000 s (median \u00b1 MAD), min 12.5000 s, max 12.5000 s, 1 run\n"},
  };
  for (const auto& c : cases) {
    const std::optional<SpanStatistics> statistics = span_statistics(c.spans);
    ASSERT_TRUE(statistics);
    EXPECT_EQ(series_summary_line(*statistics), c.line);
  }
}

}  // namespace
}  // namespace quorlane
