// Lines for standard error that wait for the end of the program: the summary of a series of
// passes, or why a series was ended. A give-back step writes them once the screen has been
// given back, so that they stand on the terminal the program was started from rather than on
// a display that is about to go.
#pragma once

#include <string_view>

namespace quorlane {

// Registers the step that writes the lines at every end. Call before the display can be
// brought up, so that its step, registered later, runs first.
void take_over_closing_lines() noexcept;

// Adds `line` (its line break included) to what the end writes. A line that does not fit
// into what is left of the fixed room (a few kilobytes) is dropped, and false is returned.
// From the benchmark's thread.
bool add_closing_line(std::string_view line) noexcept;

}  // namespace quorlane
