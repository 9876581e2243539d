// The measured part of a report, as either host has it filled in: the series' passes, its one
// sitting and the run's shape, with the usage only where the host read it.
#include "report/measured_report.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlane {
namespace {

MeasuredPass pass(double span, std::uint64_t inside, std::string digest) {
  MeasuredPass measured;
  measured.result.monotonic_seconds = span;
  measured.result.text = " 1.25";
  measured.result.totals.points_inside = inside;
  measured.drawing_digest = std::move(digest);
  measured.usage = {.user_seconds = span,
                    .system_seconds = 0.5,
                    .involuntary_context_switches = 3,
                    .steal_seconds = std::nullopt};
  return measured;
}

// A series that Ctrl-C stopped after two passes of an automatic plan: the second pass's
// totals and digest, were they other than the first's, would not be the report's.
TEST(MeasuredReportTest, TheSeriesItsSittingAndTheRunsShape) {
  const PassPlan plan{
      .warmup_runs = 2, .runs = 100, .automatic = true, .min_runs = 5, .precision = 0.02};
  PassSeries series;
  series.started_at = "2026-12-24T06:40:00Z";
  series.load_average = 0.75;
  series.counted = {pass(1.25, 7, "sha256:first"), pass(1.5, 8, "sha256:second")};
  series.complete = false;

  const RunReport native = measured_report(
      plan, series,
      {.passes = true,
       .process = ProcessUsage{.user_seconds = 4, .system_seconds = 1, .max_resident_bytes = 9}});
  EXPECT_EQ(native.started_at, series.started_at);
  EXPECT_EQ(native.run.passes, 2);
  EXPECT_EQ(native.run.warmup_passes, 2);
  EXPECT_EQ(native.run.complete, false);
  EXPECT_TRUE(native.run.automatic);
  EXPECT_EQ(native.run.precision, 0.02);
  EXPECT_EQ(native.run.precision_reached, std::nullopt);  // two passes have no interval
  EXPECT_EQ(native.run.load_average, 0.75);
  ASSERT_EQ(native.passes.size(), 2u);
  EXPECT_EQ(native.passes[1].result.monotonic_seconds, 1.5);
  ASSERT_TRUE(native.passes[1].usage.has_value());
  EXPECT_EQ(native.passes[1].usage->user_seconds, 1.5);
  EXPECT_EQ(native.totals.points_inside, 7u);
  EXPECT_EQ(native.drawing_digest, "sha256:first");
  ASSERT_EQ(native.sittings.size(), 1u);
  EXPECT_EQ(native.sittings[0].started_at, series.started_at);
  EXPECT_EQ(native.sittings[0].load_average, 0.75);
  EXPECT_EQ(native.sittings[0].passes, 2);
  ASSERT_TRUE(native.sittings[0].usage.has_value());
  EXPECT_EQ(native.sittings[0].usage->max_resident_bytes, 9u);

  // A host that reads no usage, and a plan of fixed passes.
  const RunReport web = measured_report({.warmup_runs = 0, .runs = 2}, series, {});
  for (const ReportedPass& reported : web.passes)
    EXPECT_FALSE(reported.usage.has_value());
  ASSERT_EQ(web.sittings.size(), 1u);
  EXPECT_FALSE(web.sittings[0].usage.has_value());
  EXPECT_FALSE(web.run.automatic);
  EXPECT_EQ(web.run.precision, std::nullopt);
}

}  // namespace
}  // namespace quorlane
