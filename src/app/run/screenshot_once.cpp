// The screenshot's one moment.
#include "app/run/screenshot_once.h"

#include "app/command_line/options.h"
#include "machine/text/standard_output.h"
#include "platform/display/display.h"
#include "platform/files/screenshot.h"

namespace quorlane {

// The latch is set before the screenshot is taken, so a call that comes while it is being written
// returns at once; calls where none is wanted leave it unset.
void write_screenshot_once() noexcept {
  static bool taken = false;
  if (taken || !host_options.screenshot.wanted()) return;
  taken = true;
  if (!chosen_display().covers_standard_output()) flush_output();
  take_screenshot(host_options.screenshot);
}

}  // namespace quorlane
