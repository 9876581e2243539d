// The axis's round ends and ticks against ranges worked out by hand.
#include "platform/files/plot_axis.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

// The least step of 1, 2 or 5 times a power of ten that keeps to the ticks allowed, e.g. for
// 1.19 ... 1.53 in 8: 0.05 would take 1.15 ... 1.55, 9 ticks; 0.1 takes 1.1 ... 1.6, 6.
TEST(PlotAxisTest, TakesTheLeastRoundStepThatFits) {
  const struct {
    const char* name;
    double least, greatest;
    int most_ticks;
    std::vector<double> ticks;
    int decimals;
    const char* first_text;
  } cases[] = {
      {"tenths", 1.19, 1.53, 8, {1.1, 1.2, 1.3, 1.4, 1.5, 1.6}, 1, "1.1"},
      {"halves", 0.96, 2.4, 6, {0.5, 1.0, 1.5, 2.0, 2.5}, 1, "0.5"},
      {"hundreds", 120, 480, 5, {100, 200, 300, 400, 500}, 0, "100"},
      {"fifties_within", 100, 300, 5, {100, 150, 200, 250, 300}, 0, "100"},
      {"hundredths", 1.201, 1.238, 6, {1.20, 1.21, 1.22, 1.23, 1.24}, 2, "1.20"},
      {"one_value", 2, 2, 5, {1.8, 1.9, 2.0, 2.1, 2.2}, 1, "1.8"},
      {"zero", 0, 0, 3, {-1, 0, 1}, 0, "-1"},
      {"negative", -0.7, -0.2, 4, {-0.8, -0.6, -0.4, -0.2}, 1, "-0.8"},
  };
  for (const auto& c : cases) {
    const PlotAxis axis = plot_axis(c.least, c.greatest, c.most_ticks);
    EXPECT_EQ(axis.ticks, c.ticks) << c.name;  // exactly: each the double nearest its decimal
    EXPECT_EQ(axis.low, c.ticks.front()) << c.name;
    EXPECT_EQ(axis.high, c.ticks.back()) << c.name;
    EXPECT_EQ(axis.decimals, c.decimals) << c.name;
    EXPECT_EQ(axis.tick_text(axis.low), c.first_text) << c.name;
  }
}

TEST(PlotAxisTest, PlacesValuesBetweenTwoPositions) {
  const PlotAxis axis = plot_axis(1.19, 1.53, 8);  // 1.1 ... 1.6
  EXPECT_DOUBLE_EQ(axis.position(1.1, 100, 600), 100);
  EXPECT_DOUBLE_EQ(axis.position(1.35, 100, 600), 350);
  EXPECT_DOUBLE_EQ(axis.position(1.6, 100, 600), 600);
  EXPECT_DOUBLE_EQ(axis.position(1.2, 600, 100), 500);  // an axis may run either way
}

}  // namespace
}  // namespace quorlane
