// The course of a series of passes: their order, their check against the first, and when they
// end.
#include "benchmark/pass_series.h"

#include <utility>

#include "benchmark/named_totals.h"
#include "benchmark/statistics.h"

namespace quorlane {
namespace {

std::string differs(std::string_view what, const std::string& first, const std::string& other) {
  return std::string(what) + " differs (" + other + " against " + first + ")";
}

}  // namespace

SeriesCourse::SeriesCourse(const PassPlan& plan) : plan_(plan) {
  series_.counted.reserve(static_cast<std::size_t>(plan.runs));
}

std::string SeriesCourse::take(MeasuredPass pass) {
  const int number = next_pass();
  if (number == 1) {
    // A copy, because the pass may be moved into the series below; the first pass is the reference
    // for all later ones even when it is a warm-up.
    first_ = pass;
  } else if (std::string difference = what_differs(first_, pass); !difference.empty()) {
    // Returning before taken_ advances keeps the differing pass out of the counted ones, and
    // differed_ makes a later stop() leave the series as it is.
    done_ = true;
    differed_ = true;
    return difference;
  }
  taken_ = number;
  if (number > plan_.warmup_runs) series_.counted.push_back(std::move(pass));
  // The plan's last pass ends the series whatever its precision; the interval is looked at only
  // for automatic plans, and only once a counted pass has been added.
  if (number == plan_.most_passes() ||
      (plan_.automatic && number > plan_.warmup_runs && precise_enough())) {
    done_ = true;
  }
  return {};
}

void SeriesCourse::stop() noexcept {
  if (taken_ >= plan_.most_passes() || differed_) return;
  series_.complete = false;
  done_ = true;
}

bool SeriesCourse::precise_enough() const {
  return precision_has_held(counted_spans(series_), plan_.min_runs, plan_.precision);
}

bool precision_has_held(std::span<const double> spans, int min_runs, double precision) {
  const int count = static_cast<int>(spans.size());
  // The smallest of the counts looked at must itself reach min_runs: with 3 held counts and
  // min_runs 10, nothing can hold before the 12th counted pass, when counts 12, 11 and 10 are
  // tested.
  if (count - precision_held_counts + 1 < min_runs) return false;
  for (int held = 0; held < precision_held_counts; ++held) {
    // Dropping passes from the end rebuilds the series as it stood at each earlier count, so the
    // spans must be in the order they ran. A count that gives no interval fails like one that is
    // too wide.
    const std::optional<double> reached =
        relative_half_width(spans.first(static_cast<std::size_t>(count - held)));
    if (!reached || *reached > precision) return false;
  }
  return true;
}

std::string what_differs(const MeasuredPass& first, const MeasuredPass& other) {
  if (other.drawing_digest != first.drawing_digest)
    return differs("its drawing's digest", first.drawing_digest, other.drawing_digest);
  for (const NamedTotal& total : named_totals) {
    const std::uint64_t a = first.result.totals.*total.member;
    const std::uint64_t b = other.result.totals.*total.member;
    if (b != a) {
      return differs("its count of " + total_in_words(total), std::to_string(a), std::to_string(b));
    }
  }
  return {};
}

std::vector<double> counted_spans(const PassSeries& series) {
  std::vector<double> spans;
  spans.reserve(series.counted.size());
  for (const MeasuredPass& pass : series.counted)
    spans.push_back(pass.result.monotonic_seconds);
  return spans;
}

}  // namespace quorlane
