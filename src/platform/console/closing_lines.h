// The lines that the program leaves on the terminal it was started from once the screen has
// been given back, rather than on a display that is about to go. One give-back step writes
// them, in this order: the run's result (on standard output, where it is a terminal), the
// lines of the series of passes (its summary, its warnings, or why it was ended), and the
// output files that could not be written (both on standard error).
#pragma once

#include <string_view>

namespace quorlane {

// Registers the step that writes the lines at every end. Call before the display can be
// brought up, so that its step, registered later, runs first.
void take_over_closing_lines() noexcept;

// Add `line` (its line break included) to what the end writes: the result, a line of the
// series, an output file's failure. A line that does not fit into what is left of its fixed
// room is dropped, and false is returned. Each from one thread at a time.
bool add_result_line(std::string_view line) noexcept;
bool add_closing_line(std::string_view line) noexcept;
bool add_output_failure_line(std::string_view line) noexcept;

// Writes the lines, in their order, each group within a bound (the terminal may not read):
// the step itself, for an end that runs no give-back steps. Async-signal-safe.
void write_closing_lines() noexcept;

}  // namespace quorlane
