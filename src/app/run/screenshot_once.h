// The --screenshot, taken once: when the final wait begins, when an error report is written,
// or when Ctrl-C has stopped a series of passes.
#pragma once

namespace quorlane {

// Writes the frame as it stands to the --screenshot file, the first time it is called, where
// one was asked for. What standard output holds goes first, where the screen does not stand
// over it: a screenshot written into standard output comes after the transcript.
void write_screenshot_once() noexcept;

}  // namespace quorlane
