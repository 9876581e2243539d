// The banner, the progress line and the result line, and the two clock readings.
#include "benchmark/presentation.h"

#include <string>
#include <string_view>

#include "benchmark/run_report.h"
#include "benchmark/workload.h"
#include "machine/keys/key_wait.h"
#include "machine/numeric/clock.h"
#include "machine/platform.h"
#include "machine/screen/screen.h"
#include "machine/text/number_format.h"
#include "machine/text/text_output.h"

namespace quorlane {

void show_banner() {
  set_colour(2);
  print_string_line(title_line);
  print_string_line(credit_line);
  print_string_line(notice_line);
  set_colour(15);
  program_variables.start_time = read_clock();
  span_readings.monotonic_start = host::monotonic_seconds();
}

void show_progress(float inner_counter) {
  locate_cursor(4, 1);
  print_string(progress_label);
  const float remaining = progress_base - inner_counter;
  print_single_line(remaining);
}

void show_result() {
  program_variables.end_time = read_clock();
  span_readings.monotonic_end = host::monotonic_seconds();
  locate_cursor(4, 1);
  print_string(result_label);
  const double elapsed = program_variables.end_time - program_variables.start_time;
  print_double_line(elapsed);
  // Outside the measured span: the report keeps the result as it was printed.
  keep_run_result(run_result(std::string(format_double(elapsed).view()), elapsed));
  wait_for_key(0);
}

}  // namespace quorlane
