// The output files that could not be written once the run was over: told on standard error
// at the end, once the screen has been given back, and the reason for exit status 1.
#pragma once

#include <string>
#include <string_view>

namespace quorlane {

// An output file that could not be written (`what` is "screenshot" or "report"): one line on
// standard error at the end, among the closing lines (closing_lines.h), and output_file_failed
// from now on.
void note_output_failure(std::string_view what, const std::string& path,
                         std::string_view reason) noexcept;
bool output_file_failed() noexcept;

}  // namespace quorlane
