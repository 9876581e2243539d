// The medians, their intervals, the throughput and the scaling of a run of copies.
#include "benchmark/jobs_figures.h"

#include "benchmark/ratio_interval.h"
#include "benchmark/statistics.h"

namespace quorlane {
namespace {

// Needs spans that have statistics: value() throws std::bad_optional_access where span_statistics
// gives none.
double median_of(std::span<const double> spans) {
  return span_statistics(spans).value().median;
}

std::optional<FigureInterval> interval_of(std::span<const double> spans) {
  const std::optional<MedianInterval> interval = median_interval(spans);
  if (!interval) return std::nullopt;
  return FigureInterval{.low = interval->low, .high = interval->high};
}

// `work` divided by each end of a span's interval: the shorter span, the more per second.
std::optional<FigureInterval> per_second(double work, const std::optional<FigureInterval>& span) {
  // An untold interval stays untold. The ends change places: 1000 points over 2 s to 4 s give 250
  // to 500 per second.
  if (!span) return std::nullopt;
  return FigureInterval{.low = work / span->high, .high = work / span->low};
}

}  // namespace

JobsFigures jobs_figures(std::span<const double> alone,
                         const std::vector<std::vector<double>>& together,
                         std::uint64_t points_per_pass) {
  JobsFigures figures;
  figures.copies = static_cast<int>(together.size());
  for (std::size_t copy = 0; copy < together.size(); ++copy) {
    const double median = median_of(together[copy]);
    // The first copy sets the starting value. A tie keeps the earlier copy: medians of 1.2, 1.5
    // and 1.5 s make copy 2 the slowest.
    if (copy == 0 || median > figures.together_median_seconds) {
      figures.together_median_seconds = median;
      figures.slowest_copy = static_cast<int>(copy) + 1;
    }
  }
  // slowest_copy counts from 1, the vector from 0. `together` must hold at least one copy, or
  // there is nothing here to refer to.
  const std::vector<double>& slowest = together[static_cast<std::size_t>(figures.slowest_copy - 1)];
  figures.alone_median_seconds = median_of(alone);
  figures.alone_median_interval = interval_of(alone);
  figures.together_median_interval = interval_of(slowest);

  const double points = static_cast<double>(points_per_pass);
  figures.alone_points_per_second = points / figures.alone_median_seconds;
  figures.alone_points_per_second_interval = per_second(points, figures.alone_median_interval);
  // Each copy adds the rate of its own median, so a slow copy lowers only its own part of the sum.
  double rate = 0;  // copies' passes per second, summed
  for (const std::vector<double>& spans : together)
    rate += 1 / median_of(spans);
  figures.together_points_per_second = points * rate;
  // The copies' summed rate over the rate of one alone. With 1 s alone and two copies at 1.25 s
  // each, the rate is 1.6, the scaling 1.6 and the share of linear 0.8.
  figures.scaling = figures.alone_median_seconds * rate;
  figures.share_of_linear = figures.scaling / figures.copies;
  // These intervals come from the spans of the lone run and of all copies at once, not from the
  // slowest copy's interval. Without them the three fields keep their initial state, while the
  // figures above still stand.
  if (const std::optional<SummedRateIntervals> sums = summed_rate_intervals(alone, together)) {
    figures.together_points_per_second_interval =
        FigureInterval{.low = points * sums->rate.low, .high = points * sums->rate.high};
    figures.scaling_interval =
        FigureInterval{.low = sums->multiple.low, .high = sums->multiple.high};
    figures.share_of_linear_interval = FigureInterval{.low = sums->multiple.low / figures.copies,
                                                      .high = sums->multiple.high / figures.copies};
  }
  return figures;
}

}  // namespace quorlane
