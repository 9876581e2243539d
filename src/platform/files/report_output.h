// The --report file: the report's text (report/report_file.h) written whole or not at all.
#pragma once

#include <string>

#include "platform/files/output_file.h"
#include "report/report_file.h"

namespace quorlane {

// Writes report_json and a line break to `file` (a regular one whole or not at all, see
// output_file.h). False, with `reason`, if anything failed.
bool write_report_file(OutputFile& file, const RunReport& report, std::string& reason) noexcept;

}  // namespace quorlane
