// The --screenshot file: the frame as it stands when the final wait begins or an error is
// reported.
#pragma once

#include <string>

namespace quorlane {

// Writes video memory and the colour registers, as they stand, to `path` as an indexed PNG;
// a file that cannot be written gives one line on standard error.
void take_screenshot(const std::string& path) noexcept;

}  // namespace quorlane
