// The process: whether its standard handles are terminals, and its end.
#pragma once

namespace quorlane {

bool standard_input_is_terminal() noexcept;
bool standard_output_is_terminal() noexcept;

// Flushes standard output and ends the process with `code` at once: no static destructors
// run, so a display thread still drawing cannot meet torn-down state.
[[noreturn]] void exit_process(int code) noexcept;

// Ends the process with `code` at once, from any thread, leaving buffered output unwritten.
[[noreturn]] void exit_process_without_flush(int code) noexcept;

}  // namespace quorlane
