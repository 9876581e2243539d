// Standard output through one buffer: no system call per character, flushed at the points
// where a person must see what was written (before a wait, before the end).
#pragma once

#include <string>
#include <string_view>

namespace quorlane {

void write_output(std::string_view bytes) noexcept;
void write_output_byte(char byte) noexcept;

// Hands everything buffered to the operating system. A failed write (a closed pipe, a full
// disk) is dropped without a report, as on the original console.
void flush_output() noexcept;

// Tests: while a capture string is set, output is appended to it instead of standard output.
void capture_output(std::string* sink) noexcept;

}  // namespace quorlane
