// The status of the final wait (done, the result, a key ends it), shown only once the wait has
// begun and the frame's screenshot is written, so that whoever reads it may count on both.
#pragma once

#include <optional>

#include "app/run/screenshot_once.h"
#include "platform/display/run_status.h"

namespace quorlane {

class FinalWaitStatus {
 public:
  // The status to show when the final wait begins.
  void hold(const RunStatus& status) { held_ = status; }

  // The final screen is reached (the wait has begun, or an error report is under way):
  // `screenshot` is taken, and then the held status shown, once, where one is held.
  void show_after(ScreenshotOnce& screenshot) noexcept;

 private:
  std::optional<RunStatus> held_;
};

}  // namespace quorlane
