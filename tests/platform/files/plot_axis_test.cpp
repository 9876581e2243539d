// The axis's round ends and ticks against ranges worked out by hand, and against ranges at the
// edges of the doubles: a sound axis for every one, its ticks written as the doubles they are.
#include "platform/files/plot_axis.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quorlane {
namespace {

constexpr double largest = std::numeric_limits<double>::max();
constexpr double least_positive = std::numeric_limits<double>::denorm_min();

std::vector<std::string> texts_of(const PlotAxis& axis) {
  std::vector<std::string> texts;
  for (const double tick : axis.ticks)
    texts.push_back(axis.tick_text(tick));
  return texts;
}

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
      // 0 inside the range takes a tick on either side of it, whatever is asked.
      {"zero_inside_in_two", -0.5, 0.5, 2, {-0.5, 0, 0.5}, 1, "-0.5"},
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

  // From the largest negative double to the largest: high - low is beyond the doubles.
  const PlotAxis widest = plot_axis(-largest, largest, 8);
  EXPECT_DOUBLE_EQ(widest.position(0, 100, 600), 350);
  EXPECT_DOUBLE_EQ(widest.position(largest, 100, 600), 600);
  EXPECT_DOUBLE_EQ(widest.position(-largest, 100, 600), 100);
}

// Ranges narrower than the doubles can tick, wider than their differences can hold, at the
// largest double and next to 0, each worked out by hand. A step's power of ten must exceed
// the spacing of the doubles at the axis's ends: at 1 that is 2^-52 (about 2.2e-16), so the
// least step there is 1e-15; at 1e16 it is 2, so 10; at 86400, 2^-36 (1.5e-11), so 1e-10.
TEST(PlotAxisTest, EndsWithASoundAxisAtTheEdgesOfTheDoubles) {
  const struct {
    const char* name;
    double least, greatest;
    int most_ticks;
    std::vector<std::string> texts;  // of the ticks, each of which must read back as its tick
    double low = 0, high = 0;        // the ends, where they are not the first and last ticks
  } cases[] = {
      {"one_double_apart",
       1.0,
       std::nextafter(1.0, 2.0),
       8,
       {"1.000000000000000", "1.000000000000001"}},
      {"one_double_apart_at_86400",
       86400,
       std::nextafter(86400.0, 1e6),
       8,
       {"86400.0000000000", "86400.0000000001"}},
      {"two_apart_at_1e16", 1e16, 1e16 + 2, 8, {"1.000000000000000e+16", "1.000000000000001e+16"}},
      {"one_value_a_tenth_of_which_is_nothing", least_positive, least_positive, 8, {"0", "1e-323"}},
      {"the_least_doubles_about_0", -least_positive, least_positive, 8, {"-1e-323", "0", "1e-323"}},
      {"below_10_to_the_minus_300",
       1e-300,
       3e-300,
       8,
       {"1.0e-300", "1.5e-300", "2.0e-300", "2.5e-300", "3.0e-300"}},
      {"tiny_above_0", 0, 3e-5, 4, {"0", "1e-05", "2e-05", "3e-05"}},
      {"beyond_any_difference",
       -largest,
       largest,
       8,
       {"-1.5e+308", "-1.0e+308", "-0.5e+308", "0", "0.5e+308", "1.0e+308", "1.5e+308"},
       -largest,
       largest},
      {"the_largest_alone",
       largest,
       largest,
       8,
       {"1.60e+308", "1.65e+308", "1.70e+308", "1.75e+308"},
       1.6e308,
       largest},
      {"one_double_under_the_largest",
       std::nextafter(largest, 0.0),
       largest,
       8,
       {"1.797693134862315e+308"},
       1.797693134862315e308,
       largest},
      {"the_negative_largest_alone_in_two",
       -largest,
       -largest,
       2,
       {"-1.7e+308", "-1.6e+308"},
       -largest,
       -1.6e308},
  };
  for (const auto& c : cases) {
    const PlotAxis axis = plot_axis(c.least, c.greatest, c.most_ticks);
    const std::vector<std::string> texts = texts_of(axis);
    EXPECT_EQ(texts, c.texts) << c.name;
    ASSERT_EQ(axis.ticks.size(), texts.size()) << c.name;
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(std::strtod(texts[i].c_str(), nullptr), axis.ticks[i]) << c.name << " " << i;
    const bool ends_at_ticks = c.low == 0 && c.high == 0;
    EXPECT_EQ(axis.low, ends_at_ticks ? axis.ticks.front() : c.low) << c.name;
    EXPECT_EQ(axis.high, ends_at_ticks ? axis.ticks.back() : c.high) << c.name;
  }
}

// What makes an axis sound, for any finite range: finite ends around the range, ticks
// between them in order, no more than asked, each written as a text of its own that reads
// back as its double, and every value of the range at a finite place between the two ends.
std::string problems_of(double least, double greatest, int most_ticks) {
  const PlotAxis axis = plot_axis(least, greatest, most_ticks);
  std::string problems;
  const auto problem = [&](bool failed, const char* what) {
    if (failed) problems += std::string(" ") + what + ";";
  };
  problem(!std::isfinite(axis.low) || !std::isfinite(axis.high), "an end not finite");
  problem(!(axis.low <= least && greatest <= axis.high && axis.low < axis.high),
          "ends not around the range");
  const bool zero_inside = (least < 0 && greatest > 0) || (least == 0 && greatest == 0);
  const int allowed = std::max(most_ticks, zero_inside ? 3 : 2);
  problem(axis.ticks.empty() || axis.ticks.size() > static_cast<std::size_t>(allowed),
          "ticks too many or none");
  std::set<std::string> texts;
  for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
    const double tick = axis.ticks[i];
    problem(tick < axis.low || tick > axis.high, "a tick beyond the ends");
    problem(i > 0 && !(axis.ticks[i - 1] < tick), "ticks out of order");
    const std::string text = axis.tick_text(tick);
    problem(std::strtod(text.c_str(), nullptr) != tick, "a text that is not its tick");
    problem(text.size() > 24, "a text too long to show");
    texts.insert(text);
  }
  problem(texts.size() != axis.ticks.size(), "two ticks of one text");
  // The ends are ticks but where one lies at the largest double.
  problem(axis.low != axis.ticks.front() && axis.low != -largest, "a low end that is no tick");
  problem(axis.high != axis.ticks.back() && axis.high != largest, "a high end that is no tick");
  for (const double value : {least, greatest, least / 2 + greatest / 2}) {
    const double at = axis.position(value, 0, 1);
    problem(!(at >= 0 && at <= 1), "a value off the axis");
  }
  return problems;
}

// Hostile ranges by the thousand, from a fixed seed: values of every magnitude and sign, each
// beside another a few doubles on, or far off, or alone, in a few numbers of ticks.
TEST(PlotAxisTest, IsSoundForAnyFiniteRange) {
  std::mt19937_64 random(20260101);
  const std::vector<double> edges = {0,      least_positive, std::numeric_limits<double>::min(),
                                     1e-300, 1e-5,           1,
                                     86400,  1e15,           1e16,
                                     1e300,  1e308,          largest};
  const auto any_double = [&] {
    for (;;) {
      const double value = std::bit_cast<double>(random());
      if (std::isfinite(value)) return value;
    }
  };
  const auto edge = [&] {
    const double value = edges[random() % edges.size()];
    return random() % 2 == 0 ? value : -value;
  };
  const auto doubles_on = [&](double value, int count) {
    for (int i = 0; i < count; ++i)
      value = std::nextafter(value, largest);
    return std::isfinite(value) ? value : largest;
  };
  for (int i = 0; i < 3000; ++i) {
    const double a = i % 3 == 0 ? edge() : any_double();
    double b = a;
    switch (random() % 4) {
      case 0:
        break;
      case 1:
        b = doubles_on(a, 1 + static_cast<int>(random() % 40));
        break;
      case 2:
        b = edge();
        break;
      default:
        b = any_double();
    }
    const int most_ticks = 2 + static_cast<int>(random() % 9);
    const double least = std::min(a, b);
    const double greatest = std::max(a, b);
    EXPECT_EQ(problems_of(least, greatest, most_ticks), "")
        << std::hexfloat << least << " ... " << greatest << " in " << most_ticks;
  }
}

}  // namespace
}  // namespace quorlane
