// The passes of a run, their reset, their check against the first, their status and when they
// end.
#include "app/run/pass_series.h"

#include <array>
#include <ctime>
#include <utility>

#include "benchmark/statistics.h"
#include "benchmark/workload.h"
#include "machine/screen/video_memory.h"
#include "machine/text/standard_output.h"
#include "platform/console/closing_lines.h"
#include "platform/display/run_status.h"
#include "platform/facts/host_info.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"
#include "report/report_file.h"
#include "report/report_totals.h"

namespace quorlane {
namespace {

[[noreturn]] void end_with_difference(const std::string& line) {
  add_closing_line(line);
  flush_output();
  end_process(exit_status_passes_differ);
}

std::string differs(std::string_view what, const std::string& first, const std::string& other) {
  return std::string(what) + " differs (" + other + " against " + first + ")";
}

// Whether an automatic plan has counted enough passes.
bool precise_enough(const PassPlan& plan, const PassSeries& series) {
  if (static_cast<int>(series.counted.size()) < plan.min_counted_passes) return false;
  const std::optional<double> reached = relative_half_width(counted_spans(series));
  return reached && *reached <= plan.precision;
}

}  // namespace

MeasuredPass measure_pass() {
  static const unsigned processor_count = online_processor_count();
  const UsageReading before = read_thread_usage();
  MeasuredPass measured{.result = run_benchmark(), .drawing_digest = {}, .usage = {}};
  measured.usage = usage_between(before, read_thread_usage(), processor_count);
  static std::array<std::uint8_t, video_size> frame;
  snapshot_video_memory(frame);
  measured.drawing_digest = drawing_digest(frame.data() + drawing_offset, drawing_size);
  return measured;
}

std::string what_differs(const MeasuredPass& first, const MeasuredPass& other) {
  if (other.drawing_digest != first.drawing_digest)
    return differs("its drawing's digest", first.drawing_digest, other.drawing_digest);
  for (const ReportTotal& total : report_totals) {
    const std::uint64_t a = first.result.totals.*total.member;
    const std::uint64_t b = other.result.totals.*total.member;
    if (b != a) {
      return differs("its count of " + total_in_words(total), std::to_string(a), std::to_string(b));
    }
  }
  return {};
}

std::string pass_difference(int pass, const MeasuredPass& first, const MeasuredPass& other) {
  const std::string what = what_differs(first, other);
  if (what.empty()) return {};
  return "quorlane: pass " + std::to_string(pass) + " did not draw what pass 1 drew: " + what +
         "; this is a fault of quorlane, and the run is void\n";
}

std::vector<double> counted_spans(const PassSeries& series) {
  std::vector<double> spans;
  spans.reserve(series.counted.size());
  for (const MeasuredPass& pass : series.counted)
    spans.push_back(pass.result.monotonic_seconds);
  return spans;
}

PassSeries run_pass_series(const PassPlan& plan, MeasuredPass (*measure)(),
                           SeriesObserver observer) {
  PassSeries series;
  series.counted.reserve(static_cast<std::size_t>(plan.counted_passes));
  const int most_passes = plan.most_passes();
  MeasuredPass first;
  for (int pass = 1; pass <= most_passes; ++pass) {
    set_run_status({.phase = RunStatus::Phase::running,
                    .pass = pass,
                    .pass_count = most_passes,
                    .warmup_count = plan.warmup_passes,
                    .count_is_most = plan.automatic,
                    .result_text = {}});
    if (observer.before_pass) observer.before_pass(plan, pass, series);
    if (pass == 1) {
      series.load_average = one_minute_load_average();
      series.started_at = utc_timestamp(std::time(nullptr));
    } else {
      reset_machine();
    }
    MeasuredPass measured = measure();
    if (pass == 1) {
      first = measured;
    } else if (const std::string difference = pass_difference(pass, first, measured);
               !difference.empty()) {
      end_with_difference(difference);
    }
    if (pass > plan.warmup_passes) series.counted.push_back(std::move(measured));
    if (pass == most_passes) break;
    if (interrupt_requested()) {
      series.complete = false;
      break;
    }
    if (plan.automatic && pass > plan.warmup_passes && precise_enough(plan, series)) break;
  }
  if (observer.after_series) observer.after_series();
  return series;
}

}  // namespace quorlane
