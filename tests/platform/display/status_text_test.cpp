// The status line that the window's title and the terminal's free row show.
#include "platform/display/status_text.h"

#include <gtest/gtest.h>

namespace quorlane {
namespace {

// The wording depends on the phase and on which counts are set. With warmup_count 2 of 12 passes,
// pass 1 carries the warm-up note and pass 3, the first beyond those two, does not.
TEST(StatusTextTest, SaysWhetherTheRunIsGoingTheResultAndThatAKeyEndsIt) {
  using Phase = RunStatus::Phase;
  const struct {
    // Fields that a row leaves out keep RunStatus's own defaults, so the row with pass 1 and no
    // pass_count expects no "pass 1 of" wording.
    RunStatus status;
    const char* expected;
  } cases[] = {
      {RunStatus{}, "Quorlane"},
      {{.phase = Phase::running, .pass = 1, .result_text = ""}, "Quorlane: running"},
      {{.phase = Phase::running, .pass = 2, .pass_count = 10, .result_text = ""},
       "Quorlane: running pass 2 of 10"},
      {{.phase = Phase::running, .pass = 1, .pass_count = 12, .warmup_count = 2, .result_text = ""},
       "Quorlane: running pass 1 of 12 (warm-up)"},
      {{.phase = Phase::running, .pass = 3, .pass_count = 12, .warmup_count = 2, .result_text = ""},
       "Quorlane: running pass 3 of 12"},
      {{.phase = Phase::running,
        .pass = 7,
        .pass_count = 100,
        .count_is_most = true,
        .result_text = ""},
       "Quorlane: running pass 7 of at most 100"},
      // The result as printed, without its leading blank.
      {{.phase = Phase::waiting, .pass = 1, .result_text = " 12.33984375"},
       "Quorlane: done, Result: 12.33984375; press a key to end"},
      {{.phase = Phase::waiting, .pass = 1, .result_text = "-86380"},
       "Quorlane: done, Result: -86380; press a key to end"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every failing row; the expected
  // texts all differ, which identifies the row.
  for (const auto& c : cases)
    EXPECT_EQ(status_text(c.status), c.expected);
}

}  // namespace
}  // namespace quorlane
