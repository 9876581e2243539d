// What a row's interval against the baseline says in a word: faster, slower, the same within
// the threshold, or nothing sure.
#pragma once

#include <optional>
#include <string_view>

#include "benchmark/ratio_interval.h"

namespace quorlane {

// The difference below which two times count as the same, unless told otherwise.
inline constexpr double default_threshold = 0.01;
// With one sitting in a row, the drift between sittings is unseen: only a difference whose
// whole interval lies beyond this share is larger than any such drift known to us.
inline constexpr double one_sitting_threshold = 0.10;

enum class VerdictWord { faster, slower, equivalent, inconclusive };

// Why a verdict is inconclusive where its interval alone would not say so.
enum class VerdictReason { none, too_few_passes, one_sitting };

struct RowVerdict {
  VerdictWord word = VerdictWord::inconclusive;
  VerdictReason reason = VerdictReason::none;
};

// The verdict of a row of time ratio `interval` against the baseline (none: too few passes):
// equivalent where it lies within 1 -+ threshold; faster or slower where it leaves out 1 and
// reaches beyond the threshold; inconclusive otherwise. Where either row is of one sitting,
// only an interval wholly beyond -+one_sitting_threshold is faster or slower.
RowVerdict row_verdict(const std::optional<RatioInterval>& interval, bool one_sitting,
                       double threshold);

std::string_view verdict_key(VerdictWord word);  // "faster", as the JSON writes it

}  // namespace quorlane
