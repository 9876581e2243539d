// wait_for_key and observe_key_event.
#include "numeric/key_wait.h"

#include "platform/output.h"
#include "platform/screenshot.h"

namespace quorlane {

void wait_for_key(std::int32_t) {
  if (!key_observer_attached()) attach_key_observer(observe_key_event);
  // The timer-tick observer of the original has nothing to do with a wait without a time
  // limit, and the host has no tick to observe.
  flush_output();
  key_wait_pending.store(true);
  if (!keyboard_present()) {
    key_wait_pending.store(false);
    take_screenshot_if_requested();
    return;
  }
  begin_key_wait();
  // The wait has begun: a key that goes down while the screenshot is written ends it. So
  // once the screenshot exists, every later key counts.
  take_screenshot_if_requested();
  while (key_wait_pending.load()) {
    poll_key_wait();
  }
}

KeyDisposition observe_key_event(std::uint8_t scan_byte, ShiftState shift) {
  if (scan_byte == scan_prefix_extended || scan_byte == scan_prefix_pause) {
    return KeyDisposition::pass_on;
  }
  if (key_wait_pending.load() && scan_byte < scan_break_bit) {
    key_wait_pending.store(false);
  }
  if (scan_byte == scan_num_lock && shift.ctrl) return KeyDisposition::absorb;
  if (scan_byte == scan_scroll_lock && shift.ctrl && shift.alt && !network_installed) {
    return KeyDisposition::absorb;
  }
  return KeyDisposition::pass_on;
}

}  // namespace quorlane
