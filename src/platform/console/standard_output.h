// Standard output as a file descriptor.
#pragma once

#include <string_view>

namespace quorlane {

// Writes all of `bytes` to standard output, going on after interruptions; a write that fails
// (a closed pipe, a full disk) drops the rest without a report.
void write_to_standard_output(std::string_view bytes) noexcept;

}  // namespace quorlane
