// Standard output through one buffer: no system call per character, flushed at the points
// where a person must see what was written (before a wait, before the end).
#pragma once

#include <string_view>

namespace quorlane {

// Written by the benchmark's thread only.
void write_output(std::string_view bytes) noexcept;
void write_output_byte(char byte) noexcept;

// Hands everything buffered to the host. A failed write (a closed pipe, a full disk) is
// dropped without a report: the run goes on.
void flush_output() noexcept;

// What the buffer holds and has not been handed to the host (or is being handed now), for an
// end that has stopped the benchmark's thread wherever it stood: at any instant the view holds
// only bytes that were written whole into it.
std::string_view unwritten_output() noexcept;

}  // namespace quorlane
