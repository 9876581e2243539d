// The banner, the progress line and the result line, and the two clock readings.
#include "benchmark/presentation.h"

#include <string>
#include <string_view>

#include "benchmark/call_sites.h"
#include "benchmark/workload.h"
#include "machine/instrumentation.h"
#include "machine/keys/key_wait.h"
#include "machine/numeric/clock.h"
#include "machine/platform.h"
#include "machine/screen/screen.h"
#include "machine/text/number_format.h"
#include "machine/text/text_output.h"

namespace quorlane {

// Brackets the measured span: show_banner ends with the start readings and show_result begins with
// the end readings, so printing the banner and the result stays outside it. The progress lines
// printed in between count towards it. The readings pass through the globals program_variables and
// instrumentation, so show_banner must run before show_result in each pass.
void show_banner() {
  set_colour(2, presentation_call_sites["set_colour banner"]);
  print_string_line(title_line);
  print_string_line(credit_line);
  print_string_line(notice_line);
  set_colour(15, presentation_call_sites["set_colour text"]);
  program_variables.start_time = read_clock();
  instrumentation.monotonic_start = host::monotonic_seconds();
}

void show_progress(float inner_counter) {
  locate_cursor(4, 1, presentation_call_sites["locate_cursor progress"]);
  print_string(progress_label);
  // Goes from 2499 down to 1000 as the counter goes from 1 to 1500: always four digits, so each
  // number covers the one before.
  const float remaining = progress_base - inner_counter;
  print_single_line(remaining);
}

RunResult show_result() {
  // Read before any printing, and in show_banner's order, clock first, so that both spans cover
  // nearly the same work.
  program_variables.end_time = read_clock();
  instrumentation.monotonic_end = host::monotonic_seconds();
  locate_cursor(4, 1, presentation_call_sites["locate_cursor result"]);
  print_string(result_label);
  const double elapsed = program_variables.end_time - program_variables.start_time;
  print_double_line(elapsed);
  // Outside the measured span: the result as it was printed, and what the pass counted.
  return RunResult{
      .start_time = program_variables.start_time,
      .end_time = program_variables.end_time,
      .text = std::string(format_double(elapsed).view()),
      .seconds = elapsed,
      .monotonic_seconds = instrumentation.monotonic_end - instrumentation.monotonic_start,
      .totals = instrumentation.totals,
  };
}

void wait_after_result() {
  wait_for_key(0);
}

}  // namespace quorlane
