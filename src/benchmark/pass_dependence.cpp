// Mann-Kendall's trend test and the lag-1 autocorrelation, both on ranks, so that one slow
// pass weighs no more than any other.
#include "benchmark/pass_dependence.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace quorlane {
namespace {

// Each value's rank from 1, ties sharing the mean of their ranks.
std::vector<double> ranks_of(std::span<const double> values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The sort need not be stable: equal values end up with the same shared rank, whichever of them
  // comes first here.
  std::sort(order.begin(), order.end(), [&](auto a, auto b) { return values[a] < values[b]; });
  std::vector<double> ranks(values.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]])
      ++j;
    // Positions i to j hold equal values, and the + 1 turns positions from 0 into ranks from 1:
    // for 3, 5, 5, 8 the two fives sit at 1 and 2 and both get 2.5.
    const double shared = (static_cast<double>(i + j) / 2) + 1;
    for (std::size_t k = i; k <= j; ++k)
      ranks[order[k]] = shared;
    i = j + 1;
  }
  return ranks;
}

}  // namespace

double lag_one_limit(int count) {
  const double n = count;
  return -1 / n + 2.326 / std::sqrt(n);
}

std::optional<PassDependence> pass_dependence(std::span<const double> spans) {
  const int count = static_cast<int>(spans.size());
  if (count < dependence_min_passes) return std::nullopt;
  PassDependence dependence;
  double s = 0;
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j)
      s += spans[j] > spans[i] ? 1 : spans[j] < spans[i] ? -1 : 0;
  }
  const double n = count;
  // For 10 passes this is sqrt(10 * 9 * 25 / 18), about 11.18; spans that rise at every step give
  // s = 45 and a score of 44 / 11.18, about 3.94, past the limit.
  const double deviation = std::sqrt(n * (n - 1) * (2 * n + 5) / 18);
  dependence.trend_score = s > 0 ? (s - 1) / deviation : s < 0 ? (s + 1) / deviation : 0;
  const std::vector<double> ranks = ranks_of(spans);
  // Ties keep this mean exact, since sharing ranks leaves their sum unchanged.
  const double mean = (n + 1) / 2;
  double lagged = 0;
  double squares = 0;
  for (int i = 0; i < count; ++i) {
    squares += (ranks[i] - mean) * (ranks[i] - mean);
    if (i > 0) lagged += (ranks[i] - mean) * (ranks[i - 1] - mean);
  }
  // Spans that are all equal leave squares at 0, and the division would give NaN.
  dependence.lag_one = squares > 0 ? lagged / squares : 0;
  dependence.trends = std::fabs(dependence.trend_score) > trend_score_limit;
  dependence.leans = dependence.lag_one > lag_one_limit(count);
  return dependence;
}

}  // namespace quorlane
