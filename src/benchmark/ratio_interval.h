// How much slower one series of spans is than another: the ratio of their medians, with a 95 %
// interval by the bootstrap. Pure: the same two series always give the same interval.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorlane {

// The percentile bootstrap of the ratio of medians. Each series is sorted (so that only its
// values matter, not their order) and resampled with replacement, as many values as it holds,
// ratio_resamples times; each resample gives median(series) / median(reference). Of those
// ratios, sorted, the interval runs from the (ratio_tail_count + 1)-th smallest to the
// (ratio_tail_count + 1)-th largest: 2.5 % of them lie below it and 2.5 % above. The draws come
// from SplitMix64 started at ratio_seed, afresh for every pair of series, the reference's
// resample first in each round.
inline constexpr int ratio_resamples = 10'000;
inline constexpr double ratio_interval_confidence = 0.95;
inline constexpr int ratio_tail_count = ratio_resamples / 40;  // (1 - 0.95) / 2 = 1 / 40
inline constexpr std::uint64_t ratio_seed = 0x5155'4f52'4c41'4e45;

struct RatioInterval {
  double low = 0;
  double high = 0;
  // How likely a ratio this far from 1 is where the two are the same: the two-sided p-value of
  // the method that made the interval (for a bootstrap, twice the share of resampled ratios on
  // the far side of 1). Orders the comparisons of one table for their widening.
  double p_value = 1;
  // Whether 1 lies within it: then the two series show no measurable difference.
  bool holds_one() const noexcept { return low <= 1 && 1 <= high; }
};

// Whether a series of `count` spans is long enough for an interval: as long as a
// distribution-free interval of its own median needs (median_interval_ranks). Below that no
// pair of its values holds the median with a 95 % chance, and resampling so few values cannot
// know more than they tell.
bool enough_for_interval(int count);

// The interval of median(series) / median(reference); none where either is too short for one
// (enough_for_interval). Every span must be greater than 0. A confidence other than 0.95 moves
// the ends to the (1 - confidence) / 2 share of the resampled ratios at either side.
std::optional<RatioInterval> ratio_interval(std::span<const double> series,
                                            std::span<const double> reference,
                                            double confidence = ratio_interval_confidence);

// The intervals of the sums over several series run at once: of sum(1 / median(series_i)), the
// rate they give together, and of sum(median(reference) / median(series_i)), that rate as a
// multiple of the reference's. The same bootstrap: in each round the reference and then every
// series, in order, are resampled from one generator started at ratio_seed, and both sums are
// taken from that round's medians.
struct SummedRateIntervals {
  RatioInterval rate;      // of sum(1 / median(series_i))
  RatioInterval multiple;  // of sum(median(reference) / median(series_i))
};

// None where the reference or any series is too short (enough_for_interval), or there is no
// series. Every span must be greater than 0.
std::optional<SummedRateIntervals> summed_rate_intervals(
    std::span<const double> reference, const std::vector<std::vector<double>>& series);

}  // namespace quorlane
