// The --screenshot file: the frame as it stands when the final wait begins or an error is
// reported.
#pragma once

namespace quorlane {

// Writes the screenshot if one was asked for and none has been written yet.
void take_screenshot_if_requested() noexcept;

}  // namespace quorlane
