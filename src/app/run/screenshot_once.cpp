// The screenshot's one moment.
#include "app/run/screenshot_once.h"

#include "machine/text/standard_output.h"
#include "platform/display/display.h"
#include "platform/files/screenshot.h"

namespace quorlane {

// The flag is set before the flush and the write, so a call made during either of them returns at
// once.
void ScreenshotOnce::take() noexcept {
  if (taken_ || !file_.wanted()) return;
  taken_ = true;
  if (!chosen_display().covers_standard_output()) flush_output();
  take_screenshot(file_);
}

}  // namespace quorlane
