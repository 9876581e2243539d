// Plans of passes as the tests of a series write them: fixed counts, or automatic ones that end
// at a precision of 1 %.
#pragma once

#include "benchmark/pass_series.h"

namespace quorlane::testing {

inline PassPlan fixed_plan(int warmup_runs, int runs) {
  return {.warmup_runs = warmup_runs,
          .runs = runs,
          .automatic = false,
          .min_runs = runs,
          .precision = 0};
}

inline PassPlan automatic_plan(int warmup_runs, int min_runs, int most) {
  return {.warmup_runs = warmup_runs,
          .runs = most,
          .automatic = true,
          .min_runs = min_runs,
          .precision = 0.01};
}

}  // namespace quorlane::testing
