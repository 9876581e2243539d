// The passes of a run, their reset, their check against the first, and their status.
#include "platform/host/pass_series.h"

#include <array>
#include <ctime>
#include <utility>

#include "benchmark/workload.h"
#include "machine/screen/video_memory.h"
#include "machine/text/standard_output.h"
#include "platform/console/closing_lines.h"
#include "platform/display/run_status.h"
#include "platform/files/report_file.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// Measures the passes in one loop, keeps the first as the reference and holds each later one
// against it, warm-ups included. Passes after the warm-ups go into the series. The first
// difference ends the process here, so a series that is returned holds only passes that agreed
// with pass 1 in digest and totals.
[[noreturn]] void end_with_difference(const std::string& line) {
  // Queued before the process ends, since end_process does not return.
  add_closing_line(line);
  flush_output();
  end_process(exit_status_passes_differ);
}

std::string differs(std::string_view what, const std::string& first, const std::string& other) {
  return std::string(what) + " differs (" + other + " against " + first + ")";
}

}  // namespace

MeasuredPass measure_pass() {
  MeasuredPass measured{.result = run_benchmark(), .drawing_digest = {}};
  // Static, so the frame takes no stack space; each call overwrites it, so two threads must not
  // measure at once.
  static std::array<std::uint8_t, video_size> frame;
  snapshot_video_memory(frame);
  measured.drawing_digest = drawing_digest(frame.data() + drawing_offset, drawing_size);
  return measured;
}

// Tells only the first mismatch found, the digest before the counts, so the line names one value
// even when several differ.
std::string pass_difference(int pass, const MeasuredPass& first, const MeasuredPass& other) {
  const RunTotals& a = first.result.totals;
  const RunTotals& b = other.result.totals;
  std::string what;
  const auto count = [](std::uint64_t n) { return std::to_string(n); };
  if (other.drawing_digest != first.drawing_digest) {
    what = differs("its drawing's digest", first.drawing_digest, other.drawing_digest);
  } else if (b.viewports != a.viewports) {
    what = differs("its count of viewports", count(a.viewports), count(b.viewports));
  } else if (b.viewport_attempts != a.viewport_attempts) {
    what = differs("its count of viewport attempts", count(a.viewport_attempts),
                   count(b.viewport_attempts));
  } else if (b.random_draws != a.random_draws) {
    what = differs("its count of random draws", count(a.random_draws), count(b.random_draws));
  } else if (b.points_plotted != a.points_plotted) {
    what = differs("its count of points plotted", count(a.points_plotted), count(b.points_plotted));
  } else if (b.points_inside != a.points_inside) {
    what = differs("its count of points inside", count(a.points_inside), count(b.points_inside));
  } else {
    return {};
  }
  return "quorlane: pass " + std::to_string(pass) + " did not draw what pass 1 drew: " + what +
         "; this is a fault of quorlane, and the run is void\n";
}

PassSeries run_pass_series(const PassPlan& plan, MeasuredPass (*measure)()) {
  PassSeries series;
  series.counted.reserve(static_cast<std::size_t>(plan.counted_passes));
  const int pass_count = plan.warmup_passes + plan.counted_passes;
  MeasuredPass first;
  for (int pass = 1; pass <= pass_count; ++pass) {
    set_run_status({.phase = RunStatus::Phase::running,
                    .pass = pass,
                    .pass_count = pass_count,
                    .warmup_count = plan.warmup_passes,
                    .result_text = {}});
    if (pass == 1) {
      series.started_at = utc_timestamp(std::time(nullptr));
    } else {
      reset_machine();
    }
    MeasuredPass measured = measure();
    if (pass == 1) {
      // Copied, not moved: with no warm-ups, pass 1 is itself counted and is moved into the series
      // below.
      first = measured;
    } else if (const std::string difference = pass_difference(pass, first, measured);
               !difference.empty()) {
      end_with_difference(difference);
    }
    // With 2 warm-ups and 3 counted passes, pass_count is 5 and passes 3, 4 and 5 are kept. The
    // move comes after the comparison, which still needs the strings.
    if (pass > plan.warmup_passes) series.counted.push_back(std::move(measured));
  }
  return series;
}

}  // namespace quorlane
