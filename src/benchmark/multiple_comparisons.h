// The confidence of each of several intervals read together, so that all of them together
// still hold their true values with the chance asked: Holm's step-down widening.
#pragma once

#include <span>
#include <vector>

namespace quorlane {

// For m comparisons with the two-sided `p_values` (in any order), each comparison's
// confidence: the one of the r-th smallest p-value (r from 0) is 1 - (1 - confidence) / (m - r),
// so the most telling comparison is held to Bonferroni's level and the least to `confidence`
// itself; p-values that tie share the widest of their levels. One comparison keeps `confidence`.
std::vector<double> holm_confidences(std::span<const double> p_values, double confidence);

}  // namespace quorlane
