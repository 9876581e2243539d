// The final wait's status, shown after the screenshot of the screen it stands on.
#include "app/run/final_wait_status.h"

namespace quorlane {

void FinalWaitStatus::show_after(ScreenshotOnce& screenshot) noexcept {
  screenshot.take();
  if (!held_) return;
  const RunStatus status = *held_;
  held_.reset();
  set_run_status(status);
}

}  // namespace quorlane
