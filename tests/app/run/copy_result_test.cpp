// What a copy or a sitting hands its lead: read back exactly as it was, and only when it came
// whole.
#include "app/run/copy_result.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quorlane {
namespace {

// Checks that a series of passes written as text by copy_result_text comes back from
// read_copy_result unchanged, and that damaged text gives no result at all. The helpers build a
// series whose numbers are hard to carry through text, and compare two series field by field. The
// first test writes and reads that series, then repeats it with one field changed at a time. The
// second takes the same text, cuts or edits it, and expects each variant to be refused.
MeasuredPass pass(double span, std::string text, std::optional<double> steal) {
  MeasuredPass measured;
  // The clock times agree with the seconds: 45298.0 - 45296.51171875 = 1.48828125. Only the
  // monotonic span, the text and the steal time vary from pass to pass.
  measured.result = RunResult{.start_time = 45296.51171875,
                              .end_time = 45298.0,
                              .text = std::move(text),
                              .seconds = 1.48828125,
                              .monotonic_seconds = span,
                              .totals = {.viewports = 72'000,
                                         .viewport_attempts = 13'612'687,
                                         .random_draws = 478'638'398,
                                         .points_plotted = 72'000'000,
                                         .points_inside = 38'123'456}};
  measured.drawing_digest = "sha256:" + std::string(64, 'a');
  // One third has no finite binary or decimal form, and denorm_min is the smallest positive
  // double, so a writer that rounds would change the first or turn the second into zero.
  measured.usage = PassUsage{.user_seconds = 1.0 / 3,
                             .system_seconds = std::numeric_limits<double>::denorm_min(),
                             .involuntary_context_switches = 17,
                             .steal_seconds = steal};
  return measured;
}

PassSeries sample_series() {
  PassSeries series;
  series.started_at = "2026-12-24T06:40:00Z";
  series.load_average = 0.52;
  // 1.4882812500000002 is the next double after 1.48828125, and 0.1 + 0.2 is not quite 0.3, so a
  // lost last bit shows. The steal times cover unknown, zero and tiny: unknown must not come back
  // as zero.
  series.counted = {pass(1.4882812500000002, " 1.48828125", std::nullopt),
                    pass(0.1 + 0.2, " -86380", 0.0), pass(1e-300, "  9.5", 2.5e-7)};
  return series;
}

// Doubles are compared with EXPECT_EQ, without tolerance, because the text must preserve each
// value exactly.
void expect_same(const PassSeries& read, const PassSeries& written) {
  EXPECT_EQ(read.started_at, written.started_at);
  EXPECT_EQ(read.load_average, written.load_average);
  EXPECT_EQ(read.complete, written.complete);
  // Stops the helper when the counts differ, since the loop indexes both series by the size of the
  // first.
  ASSERT_EQ(read.counted.size(), written.counted.size());
  for (std::size_t i = 0; i < read.counted.size(); ++i) {
    const MeasuredPass& a = read.counted[i];
    const MeasuredPass& b = written.counted[i];
    EXPECT_EQ(a.result.monotonic_seconds, b.result.monotonic_seconds) << i;
    EXPECT_EQ(a.result.start_time, b.result.start_time) << i;
    EXPECT_EQ(a.result.end_time, b.result.end_time) << i;
    EXPECT_EQ(a.result.seconds, b.result.seconds) << i;
    EXPECT_EQ(a.result.text, b.result.text) << i;
    EXPECT_EQ(a.result.totals, b.result.totals) << i;
    EXPECT_EQ(a.drawing_digest, b.drawing_digest) << i;
    EXPECT_EQ(a.usage.user_seconds, b.usage.user_seconds) << i;
    EXPECT_EQ(a.usage.system_seconds, b.usage.system_seconds) << i;
    EXPECT_EQ(a.usage.involuntary_context_switches, b.usage.involuntary_context_switches) << i;
    EXPECT_EQ(a.usage.steal_seconds, b.usage.steal_seconds) << i;
  }
}

TEST(CopyResultTest, ReadsBackEveryValueExactly) {
  const PassSeries series = sample_series();
  const std::optional<PassSeries> read = read_copy_result(copy_result_text(series));
  ASSERT_TRUE(read);
  expect_same(*read, series);

  PassSeries unknown_load = sample_series();
  // An absent load average must come back absent, not as a number.
  unknown_load.load_average.reset();
  const std::optional<PassSeries> read_again = read_copy_result(copy_result_text(unknown_load));
  ASSERT_TRUE(read_again);
  expect_same(*read_again, unknown_load);

  // A sitting that Ctrl-C stopped says so.
  PassSeries stopped = sample_series();
  stopped.complete = false;
  const std::optional<PassSeries> read_stopped = read_copy_result(copy_result_text(stopped));
  ASSERT_TRUE(read_stopped);
  expect_same(*read_stopped, stopped);
}

TEST(CopyResultTest, OnlyAWholeResultIsRead) {
  const std::string whole = copy_result_text(sample_series());
  // Every cut short of the whole, as a copy that ended halfway leaves it.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    EXPECT_FALSE(read_copy_result(std::string_view(whole).substr(0, length))) << length;
  }
  // The leading newline ties the match to the start of a line; pass_line + 1 is then where the
  // first pass line begins.
  const std::string first_pass_line_end = "\npass ";
  const std::size_t pass_line = whole.find(first_pass_line_end);
  ASSERT_NE(pass_line, std::string::npos);
  struct Case {
    const char* name;
    std::string text;
  };
  // Most cases spoil the valid text in one place. Adding the pattern's size to pass_line lands
  // just after "pass ", so the "x" spoils the first field; dropping 4 characters removes the
  // closing "end\n" so that lines can go before it.
  const Case cases[] = {
      {"no_pass", "started - 2026-12-24T06:40:00Z\nend\n"},
      {"after_the_end", whole + "pass \n"},
      {"no_start", whole.substr(pass_line + 1)},
      {"a_stray_line", whole.substr(0, pass_line + 1) + "noise\n" + whole.substr(pass_line + 1)},
      {"a_number_that_does_not_read", whole.substr(0, pass_line + first_pass_line_end.size()) +
                                          "x" +
                                          whole.substr(pass_line + first_pass_line_end.size())},
      {"stopped_twice", whole.substr(0, whole.size() - 4) + "stopped\nstopped\nend\n"},
      {"stopped_after_the_end", whole + "stopped\n"},
      {"a_negative_count",
       "started - 2026-12-24T06:40:00Z\npass 0x1p+0 0x1p+0 0x1p+0 0x1p+0 "
       "-1 1 1 1 1 0x0p+0 0x0p+0 0 - sha256:a  1\nend\n"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(read_copy_result(c.text)) << c.name;
  }
}

}  // namespace
}  // namespace quorlane
