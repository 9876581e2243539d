// The style of the death tests: a child that runs the test binary afresh ("threadsafe"), which
// is safe beside the threads a test may have started. Under user-mode emulation (a cross
// build's tests) the binary cannot be executed directly, so there the child is only forked.
#pragma once

#include <gtest/gtest.h>

namespace quorlane::testing {

inline void choose_death_test_style() {
#if defined(QUORLANE_TESTS_EMULATED)
  GTEST_FLAG_SET(death_test_style, "fast");
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
}

}  // namespace quorlane::testing
