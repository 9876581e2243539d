// The bootstrap of the ratio of two medians, with its own fixed generator.
#include "benchmark/ratio_interval.h"

#include <algorithm>
#include <vector>

#include "benchmark/statistics.h"

namespace quorlane {
namespace {

// SplitMix64 (Steele, Lea and Flood, 2014): a 64-bit state stepped by the golden ratio and
// mixed; small, fast, and the same sequence on every host.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) noexcept : state_(seed) {}

  std::uint64_t next() noexcept {
    state_ += 0x9e37'79b9'7f4a'7c15;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58'476d'1ce4'e5b9;
    z = (z ^ (z >> 27)) * 0x94d0'49bb'1331'11eb;
    return z ^ (z >> 31);
  }

  // A whole number in 0 ... bound - 1, each as likely: draws under 2^64 mod bound are thrown
  // away, so that the ones kept cover every remainder equally often.
  std::size_t below(std::size_t bound) noexcept {
    const std::uint64_t wide_bound = bound;
    const std::uint64_t threshold = (0 - wide_bound) % wide_bound;
    std::uint64_t draw = next();
    while (draw < threshold)
      draw = next();
    return static_cast<std::size_t>(draw % wide_bound);
  }

 private:
  std::uint64_t state_ = 0;
};

// The median of as many values as `sorted` holds, drawn from it with replacement. The values
// are sorted, so the resample's k-th smallest value is the one at its k-th smallest position:
// counting the positions drawn finds the middle without sorting the resample.
class Resampler {
 public:
  explicit Resampler(std::span<const double> values)
      : sorted_(values.begin(), values.end()), drawn_(values.size()) {
    std::sort(sorted_.begin(), sorted_.end());
  }

  double median(SplitMix64& draws) {
    const std::size_t count = sorted_.size();
    std::fill(drawn_.begin(), drawn_.end(), 0);
    for (std::size_t i = 0; i < count; ++i)
      ++drawn_[draws.below(count)];
    // The middle ranks, from 0: one for an odd count, the two around the middle for an even.
    const std::size_t lower_rank = (count - 1) / 2;
    const std::size_t upper_rank = count / 2;
    std::size_t seen = 0;
    double lower = 0;
    bool lower_found = false;
    for (std::size_t position = 0;; ++position) {
      seen += drawn_[position];
      if (!lower_found && seen > lower_rank) {
        lower = sorted_[position];
        lower_found = true;
      }
      if (seen > upper_rank) return (lower + sorted_[position]) / 2;
    }
  }

 private:
  std::vector<double> sorted_;
  std::vector<std::size_t> drawn_;  // how often each position was drawn
};

// The interval that leaves ratio_tail_count of the resampled values below it and as many above.
RatioInterval percentile_interval(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  return RatioInterval{.low = values[ratio_tail_count],
                       .high = values[values.size() - 1 - ratio_tail_count]};
}

}  // namespace

bool enough_for_interval(int count) {
  return median_interval_ranks(count).has_value();
}

std::optional<RatioInterval> ratio_interval(std::span<const double> series,
                                            std::span<const double> reference, double confidence) {
  if (!enough_for_interval(static_cast<int>(series.size())) ||
      !enough_for_interval(static_cast<int>(reference.size()))) {
    return std::nullopt;
  }
  Resampler series_draws(series);
  Resampler reference_draws(reference);
  SplitMix64 draws(ratio_seed);
  std::vector<double> ratios;
  ratios.reserve(ratio_resamples);
  for (int round = 0; round < ratio_resamples; ++round) {
    const double reference_median = reference_draws.median(draws);
    ratios.push_back(series_draws.median(draws) / reference_median);
  }
  std::sort(ratios.begin(), ratios.end());
  const auto tail = static_cast<std::size_t>(ratio_resamples * (1 - confidence) / 2 + 1e-9);
  // The resampled ratios at or below 1 and at or above it: a ratio of 1 counts on both sides.
  const auto up_to_one = std::upper_bound(ratios.begin(), ratios.end(), 1.0) - ratios.begin();
  const auto from_one = ratios.end() - std::lower_bound(ratios.begin(), ratios.end(), 1.0);
  const double far_side = static_cast<double>(std::min(up_to_one, from_one)) / ratio_resamples;
  return RatioInterval{.low = ratios[tail],
                       .high = ratios[ratios.size() - 1 - tail],
                       .p_value = std::min(1.0, 2 * far_side)};
}

std::optional<SummedRateIntervals> summed_rate_intervals(
    std::span<const double> reference, const std::vector<std::vector<double>>& series) {
  if (series.empty() || !enough_for_interval(static_cast<int>(reference.size()))) {
    return std::nullopt;
  }
  std::vector<Resampler> series_draws;
  for (const std::vector<double>& spans : series) {
    if (!enough_for_interval(static_cast<int>(spans.size()))) return std::nullopt;
    series_draws.emplace_back(spans);
  }
  Resampler reference_draws(reference);
  SplitMix64 draws(ratio_seed);
  std::vector<double> rates;
  std::vector<double> multiples;
  rates.reserve(ratio_resamples);
  multiples.reserve(ratio_resamples);
  for (int round = 0; round < ratio_resamples; ++round) {
    const double reference_median = reference_draws.median(draws);
    double rate = 0;
    for (Resampler& one : series_draws)
      rate += 1 / one.median(draws);
    rates.push_back(rate);
    multiples.push_back(rate * reference_median);
  }
  return SummedRateIntervals{.rate = percentile_interval(rates),
                             .multiple = percentile_interval(multiples)};
}

}  // namespace quorlane
