// The --report file: the report's text (report/report_file.h) written whole or not at all.
#pragma once

#include <optional>
#include <string>

#include "platform/files/output_file.h"
#include "report/report_file.h"

namespace quorlane {

// The text of the report's file: report_json and a line break. None, with `reason`, where
// memory runs out.
std::optional<std::string> report_file_text(const RunReport& report, std::string& reason) noexcept;

// Writes report_file_text to `file` (a regular one whole or not at all, see output_file.h).
// False, with `reason`, if anything failed.
bool write_report_file(OutputFile& file, const RunReport& report, std::string& reason) noexcept;

}  // namespace quorlane
