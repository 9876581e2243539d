// The screenshot's one moment.
#include "app/run/screenshot_once.h"

#include "machine/text/standard_output.h"
#include "platform/display/display.h"
#include "platform/files/screenshot.h"

namespace quorlane {
namespace {

OutputFile* aimed = nullptr;

}  // namespace

void aim_screenshot(OutputFile& screenshot) noexcept {
  aimed = &screenshot;
}

void take_screenshot_once() noexcept {
  static bool taken = false;
  if (taken || aimed == nullptr || !aimed->wanted()) return;
  taken = true;
  if (!chosen_display().covers_standard_output()) flush_output();
  take_screenshot(*aimed);
}

}  // namespace quorlane
