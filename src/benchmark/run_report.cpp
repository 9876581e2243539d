// Assembling the run's report from its own counts and its final frame.
#include "benchmark/run_report.h"

#include <array>
#include <cstdio>
#include <utility>

#include "benchmark/workload.h"
#include "graphics/screen.h"
#include "numeric/random.h"
#include "platform/display.h"
#include "platform/host_info.h"
#include "platform/options.h"
#include "platform/video.h"

namespace quorlane {

RunReport assemble_run_report(std::string result_text, double result_seconds) {
  RunReport report;
  report.version = QUORLANE_VERSION;
  report.result_text = std::move(result_text);
  report.result_seconds = result_seconds;
  report.monotonic_seconds = span_readings.monotonic_end - span_readings.monotonic_start;
  report.totals = RunTotals{.viewports = workload_counts.viewports,
                            .viewport_attempts = workload_counts.viewport_attempts,
                            .random_draws = random_draw_count,
                            .points_plotted = workload_counts.points,
                            .points_inside = points_drawn_count};
  static std::array<std::uint8_t, video_size> frame;
  snapshot_video_memory(frame);
  report.drawing_digest = drawing_digest(frame.data() + drawing_offset, drawing_size);
  report.display = display_name(chosen_display());
  report.host = gather_host_info();
  return report;
}

void write_run_report_if_requested(std::string result_text, double result_seconds) {
  if (host_options.report_path.empty()) return;
  const RunReport report = assemble_run_report(std::move(result_text), result_seconds);
  if (!write_report_file(host_options.report_path, report)) {
    std::fprintf(stderr, "quorlane: could not write report '%s'\n",
                 host_options.report_path.c_str());
  }
}

}  // namespace quorlane
