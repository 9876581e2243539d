// The verdict's rule, in the order that it is tried.
#include "app/compare/row_verdict.h"

namespace quorlane {

RowVerdict row_verdict(const std::optional<RatioInterval>& interval, bool one_sitting,
                       double threshold) {
  // Tried first, since every later test reads the interval's ends.
  if (!interval) return {VerdictWord::inconclusive, VerdictReason::too_few_passes};
  // `threshold` plays no part here and no row is called equivalent: 1.12 to 1.15 is slower, 1.05
  // to 1.08 inconclusive.
  if (one_sitting) {
    if (interval->low > 1 + one_sitting_threshold) return {VerdictWord::slower};
    if (interval->high < 1 - one_sitting_threshold) return {VerdictWord::faster};
    return {VerdictWord::inconclusive, VerdictReason::one_sitting};
  }
  // Tried before slower and faster: at a threshold of 0.01, 1.002 to 1.006 leaves out 1 and is
  // still equivalent.
  if (interval->low >= 1 - threshold && interval->high <= 1 + threshold)
    return {VerdictWord::equivalent};
  if (interval->low > 1 && interval->high > 1 + threshold) return {VerdictWord::slower};
  if (interval->high < 1 && interval->low < 1 - threshold) return {VerdictWord::faster};
  // What remains holds 1 and reaches past the threshold, such as 0.995 to 1.02.
  return {VerdictWord::inconclusive};
}

std::string_view verdict_key(VerdictWord word) {
  switch (word) {
    case VerdictWord::faster:
      return "faster";
    case VerdictWord::slower:
      return "slower";
    case VerdictWord::equivalent:
      return "equivalent";
    case VerdictWord::inconclusive:
      break;
  }
  return "inconclusive";
}

}  // namespace quorlane
