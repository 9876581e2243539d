// The record of a complete run that --report keeps: the result as printed, the same span on
// the monotonic clock, the run's totals and a fingerprint of the drawing.
#pragma once

#include <string>

#include "platform/report_file.h"

namespace quorlane {

// Monotonic readings taken beside the two clock readings.
struct SpanReadings {
  double monotonic_start = 0;
  double monotonic_end = 0;
};

inline SpanReadings span_readings;

// The report of the run so far, counted from the run itself.
RunReport assemble_run_report(std::string result_text, double result_seconds);

// Writes the report if one was asked for; a file that cannot be written gives one line on
// standard error.
void write_run_report_if_requested(std::string result_text, double result_seconds);

}  // namespace quorlane
