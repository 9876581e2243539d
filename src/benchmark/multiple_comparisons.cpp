// Holm's levels, ranked by the p-values.
#include "benchmark/multiple_comparisons.h"

#include <algorithm>
#include <numeric>

namespace quorlane {

std::vector<double> holm_confidences(std::span<const double> p_values, double confidence) {
  const std::size_t count = p_values.size();
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return p_values[a] < p_values[b]; });
  std::vector<double> confidences(count, confidence);
  const double alpha = 1 - confidence;
  for (std::size_t rank = 0; rank < count; ++rank) {
    // A tie takes the rank of the first of its p-value, the widest level among them.
    std::size_t first = rank;
    while (first > 0 && p_values[order[first - 1]] == p_values[order[rank]])
      --first;
    confidences[order[rank]] = 1 - alpha / static_cast<double>(count - first);
  }
  return confidences;
}

}  // namespace quorlane
