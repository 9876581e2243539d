// The --screenshot, taken once: when the final wait begins, when an error report is written,
// or when Ctrl-C has stopped a series of passes.
#pragma once

#include "platform/files/output_file.h"

namespace quorlane {

// The file that take_screenshot_once writes: the run plan's, which lives until the process
// ends. Held here because the machine's host calls take_screenshot_once from its services
// (machine/platform.h), which take no argument to hand it down.
void aim_screenshot(OutputFile& screenshot) noexcept;

// Writes the frame as it stands to the aimed --screenshot file, the first time it is called,
// where one was asked for. What standard output holds goes first, where the screen does not
// stand over it: a screenshot written into standard output comes after the transcript.
void take_screenshot_once() noexcept;

}  // namespace quorlane
