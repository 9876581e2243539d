// The --screenshot file: the frame as it stands when the final wait begins or an error is
// reported.
#pragma once

#include "platform/files/output_file.h"

namespace quorlane {

// Writes video memory and the colour registers, as they stand, to `file` as an indexed PNG. A
// file that cannot be written is an output failure (note_output_failure).
void take_screenshot(OutputFile& file) noexcept;

}  // namespace quorlane
