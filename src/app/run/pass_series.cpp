// The passes of a run on this host: the status shown for each, the machine's reset between
// them, Ctrl-C, and the end of a run whose pass drew otherwise.
#include "app/run/pass_series.h"

#include <array>
#include <ctime>
#include <utility>

#include "benchmark/workload.h"
#include "machine/exit_status.h"
#include "machine/screen/video_memory.h"
#include "machine/text/standard_output.h"
#include "platform/console/closing_lines.h"
#include "platform/display/run_status.h"
#include "platform/facts/host_info.h"
#include "platform/facts/pass_readings.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"
#include "platform/process/thread_usage.h"
#include "report/report_file.h"

namespace quorlane {
namespace {

// Runs the passes of a plan one after another and gathers them in a SeriesCourse, which decides
// when the series is done and compares what was drawn. Each turn shows the status, tells the
// observer, readies the machine, measures, and hands the pass to the course. A difference leaves
// the loop for good: its line is queued for the end, pending output is flushed, and the process
// ends, so no caller gets a series with such a pass in it.
[[noreturn]] void end_with_difference(const std::string& line) {
  add_closing_line(line);
  flush_output();
  end_process(ExitStatus::own_fault);
}

std::string difference_line(int pass, const std::string& what) {
  return "quorlane: pass " + std::to_string(pass) + " did not draw what pass 1 drew: " + what +
         "; this is a fault of quorlane, and the run is void\n";
}

}  // namespace

MeasuredPass measure_pass() {
  // Both statics are set up on the first call and serve every later pass, so that work is not
  // repeated for each one.
  static const unsigned processor_count = online_processor_count();
  static const FactFiles host_files;
  // The readings stand outside the usage's too, so that reading the host's files counts in
  // neither the span nor the pass's CPU time.
  const PassReadings readings_before = read_pass_readings(host_files);
  const UsageReading before = read_thread_usage();
  MeasuredPass measured{
      .result = run_benchmark(), .drawing_digest = {}, .usage = {}, .readings = {}};
  // The second usage reading comes straight after the benchmark, before the host's files and the
  // frame are read, so that neither adds to the pass's CPU time.
  measured.usage = usage_between(before, read_thread_usage(), processor_count);
  measured.readings = pass_readings_between(readings_before, read_pass_readings(host_files));
  // Static, so the frame takes no stack and is reused by each pass; two threads must not measure
  // at once.
  static std::array<std::uint8_t, video_size> frame;
  snapshot_video_memory(frame);
  // Only the drawing_size bytes from drawing_offset on are digested; a change elsewhere in video
  // memory does not alter the digest.
  measured.drawing_digest = drawing_digest(frame.data() + drawing_offset, drawing_size);
  return measured;
}

std::string pass_difference(int pass, const MeasuredPass& first, const MeasuredPass& other) {
  const std::string what = what_differs(first, other);
  if (what.empty()) return {};
  return difference_line(pass, what);
}

PassSeries run_pass_series(const PassPlan& plan, MeasuredPass (*measure)(),
                           SeriesObserver observer) {
  SeriesCourse course(plan);
  const int most_passes = plan.most_passes();
  while (!course.done()) {
    const int pass = course.next_pass();
    set_run_status({.phase = RunStatus::Phase::running,
                    .pass = pass,
                    .pass_count = most_passes,
                    .warmup_count = plan.warmup_runs,
                    .count_is_most = plan.automatic,
                    .result_text = {}});
    if (observer.before_pass) observer.before_pass(plan, pass, course.series());
    if (pass == 1) {
      // Read before the first pass is measured, so that the load at the start does not include the
      // work of the passes.
      course.series().load_average = one_minute_load_average();
      course.series().started_at = utc_timestamp(std::time(nullptr));
    } else {
      reset_machine();
    }
    // The course takes the pass before the interrupt is looked at, so a difference ends the
    // program even when Ctrl-C was pressed during that pass.
    if (const std::string what = course.take(measure()); !what.empty()) {
      end_with_difference(difference_line(pass, what));
    }
    if (interrupt_requested()) course.stop();
  }
  course.series().end_load_average = one_minute_load_average();
  if (observer.after_series) observer.after_series();
  // The series belongs to the course, not to this function, so without the move it would be
  // copied, passes and all.
  return std::move(course.series());
}

}  // namespace quorlane
