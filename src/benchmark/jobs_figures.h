// The figures of a run of --jobs: how the copies together compare with one copy alone, in
// points drawn per second and as a multiple of the copy alone, each copy's own rate summed.
// Pure: worked out from the spans alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorlane {

struct FigureInterval {
  double low = 0;
  double high = 0;
  friend bool operator==(const FigureInterval&, const FigureInterval&) = default;
};

struct JobsFigures {
  int copies = 1;  // run together
  // A detail beside the sums: the copy whose median span is the longest (from 1, the first of
  // equals), and that median.
  int slowest_copy = 1;
  double alone_median_seconds = 0;
  double together_median_seconds = 0;  // the slowest copy's median
  // The distribution-free 95 % interval of each median (statistics.h); none for fewer than 6
  // passes.
  std::optional<FigureInterval> alone_median_interval;
  std::optional<FigureInterval> together_median_interval;
  // Points plotted per second: of the copy alone (its interval from its median's), and of all
  // copies together, the sum of each copy's points over its own median span (its interval from
  // resampling every copy's passes, ratio_interval.h's summed_rate_intervals).
  double alone_points_per_second = 0;
  double together_points_per_second = 0;
  std::optional<FigureInterval> alone_points_per_second_interval;
  std::optional<FigureInterval> together_points_per_second_interval;
  // together_points_per_second / alone_points_per_second = the sum of alone median / each copy's
  // median, and that as a share of `copies` (1: linear). The interval is the bootstrap's of
  // that sum, resampling the copy alone's passes and every copy's, divided by `copies` or not.
  double scaling = 1;
  double share_of_linear = 1;
  std::optional<FigureInterval> scaling_interval;
  std::optional<FigureInterval> share_of_linear_interval;
  friend bool operator==(const JobsFigures&, const JobsFigures&) = default;
};

// The figures of `alone` (the spans of the copy alone's counted passes) against `together`
// (each copy's spans, in the copies' order), with `points_per_pass` points plotted in a pass.
// Every series holds one span or more, each greater than 0; `together` holds a copy or more.
// Intervals need enough passes in every series (ratio_interval.h's enough_for_interval).
JobsFigures jobs_figures(std::span<const double> alone,
                         const std::vector<std::vector<double>>& together,
                         std::uint64_t points_per_pass);

}  // namespace quorlane
