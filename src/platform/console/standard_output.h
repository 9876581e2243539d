// Standard output as a file descriptor.
#pragma once

#include <string_view>

namespace quorlane {

// Writes all of `bytes` to standard output, going on after interruptions; a write that fails
// (a closed pipe, a full disk) drops the rest without a report.
void write_to_standard_output(std::string_view bytes) noexcept;

// For an end that stopped the writing thread inside write_to_standard_output: whether it was
// inside, and the bytes of that call that had not been written. Read once the writer has
// stopped.
bool standard_output_write_interrupted(std::string_view& unwritten) noexcept;

}  // namespace quorlane
