// The --report of a run of passes: what was measured, put together with what the host and the
// build can tell about themselves.
#pragma once

#include "platform/files/report_file.h"
#include "platform/host/pass_series.h"

namespace quorlane {

// The report of `series`, run as host_options asked, on the chosen display.
RunReport series_report(const PassSeries& series);

// Writes series_report to the --report file, when one was asked for; a failure is told at the
// end (note_output_failure). Outside every measured span.
void keep_series_report(const PassSeries& series);

}  // namespace quorlane
