// The rule that ends an automatic series: the precision held at successive counts, and a
// simulation from a fixed seed of how often the median it stops at lies within the precision
// asked of the true median, on passes of three kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "benchmark/pass_series.h"
#include "benchmark/statistics.h"

namespace quorlane {
namespace {

TEST(PrecisionHeldTest, NeedsThePrecisionAtThreeSuccessiveCountsFromTheFloor) {
  const std::vector<double> steady(8, 1.0);
  EXPECT_FALSE(precision_has_held(std::span(steady).first(6), 6, 0.01));
  EXPECT_FALSE(precision_has_held(std::span(steady).first(7), 6, 0.01));
  EXPECT_TRUE(precision_has_held(steady, 6, 0.01));
  EXPECT_FALSE(precision_has_held(steady, 7, 0.01));
  // A slow seventh pass widens the interval (of up to 8 passes, their whole range) at every
  // count up to 8; from 9 on the interval leaves it out, and the counts 9, 10 and 11 hold.
  std::vector<double> broken(6, 1.0);
  broken.push_back(1.5);
  for (int pass = 8; pass <= 11; ++pass) {
    broken.push_back(1.0);
    EXPECT_EQ(precision_has_held(broken, 6, 0.01), pass == 11) << pass;
  }
}

// A model of a pass's seconds, drawn afresh for each pass of a series, and its true median.
struct PassModel {
  const char* name;
  std::function<std::function<double()>(std::mt19937_64&)> series;
  double median;
};

// Passes of 0.8 % spread about 1 s: normal; skewed (a shifted exponential, whose median lies
// below its mean); and correlated (normal, each pass leaning on the last by 0.32, as passes
// of one process were seen to).
std::vector<PassModel> pass_models() {
  constexpr double spread = 0.008;
  return {
      {"normal",
       [](std::mt19937_64& draws) {
         return [&draws] { return 1 + spread * std::normal_distribution<double>()(draws); };
       },
       1},
      {"skewed",
       [](std::mt19937_64& draws) {
         return
             [&draws] { return 1 + spread * (std::exponential_distribution<double>()(draws) - 1); };
       },
       1 + spread * (std::log(2.0) - 1)},
      {"correlated",
       [](std::mt19937_64& draws) {
         return [&draws, last = 0.0]() mutable {
           constexpr double lean = 0.32;
           last =
               lean * last + std::sqrt(1 - lean * lean) * std::normal_distribution<double>()(draws);
           return 1 + spread * last;
         };
       },
       1},
  };
}

// At each precision and for each model, 2,000 automatic series (at least 6, at most 100
// passes) end with their median within the precision of the true one at least 94.5 % of the
// time. Series that end at the cap count as they end.
TEST(AutomaticPassesTest, TheMedianTheyStopAtKeepsItsPrecision) {
  std::mt19937_64 draws(20270102);
  constexpr int series_count = 2000;
  for (const double precision : {0.005, 0.01, 0.02}) {
    for (const PassModel& model : pass_models()) {
      int held = 0;
      double passes = 0;
      for (int s = 0; s < series_count; ++s) {
        std::function<double()> next = model.series(draws);
        std::vector<double> spans;
        while (static_cast<int>(spans.size()) < 100 && !precision_has_held(spans, 6, precision))
          spans.push_back(next());
        passes += static_cast<double>(spans.size());
        const double median = span_statistics(spans)->median;
        if (std::fabs(median / model.median - 1) <= precision) ++held;
      }
      const double coverage = static_cast<double>(held) / series_count;
      std::printf("±%.1f %% %-10s coverage %.4f, %.1f passes on average\n", 100 * precision,
                  model.name, coverage, passes / series_count);
      EXPECT_GE(coverage, 0.945) << model.name << " at " << precision;
    }
  }
}

}  // namespace
}  // namespace quorlane
