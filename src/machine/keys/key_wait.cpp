// wait_for_key and observe_key_event.
#include "machine/keys/key_wait.h"

#include "machine/platform.h"
#include "machine/program_entry.h"
#include "machine/text/standard_output.h"

namespace quorlane {
namespace {

std::atomic<bool> observer_attached{false};

}  // namespace

void wait_for_key(std::int32_t time_limit_seconds) {
  attach_key_observer();
  flush_output();
  key_wait_pending.store(true);
  const bool keyboard = host::begin_key_wait();
  // A key that goes down while the program looks at the screen ends the wait: every key from
  // the wait's beginning counts.
  tell_final_screen();
  if (!keyboard) {
    key_wait_pending.store(false);
    return;
  }
  const double give_up_at = host::monotonic_seconds() + time_limit_seconds;
  while (key_wait_pending.load()) {
    host::poll_key_wait();
    if (time_limit_seconds > 0 && host::monotonic_seconds() >= give_up_at) break;
  }
  key_wait_pending.store(false);
}

KeyDisposition observe_key_event(std::uint8_t scan_byte, ShiftState shift) {
  if (scan_byte == scan_prefix_extended || scan_byte == scan_prefix_pause) {
    return KeyDisposition::pass_on;
  }
  // Space going down (39h) ends the wait; its release (B9h) does not, so letting go of a key held
  // since before the wait leaves it pending.
  if (key_wait_pending.load() && scan_byte < scan_break_bit) {
    key_wait_pending.store(false);
  }
  // Tested after the flag is cleared, so an absorbed key still ends the wait.
  if (scan_byte == scan_num_lock && shift.ctrl) return KeyDisposition::absorb;
  // A network would take Ctrl+Alt+ScrollLock for itself; the host has none to ask about.
  if (scan_byte == scan_scroll_lock && shift.ctrl && shift.alt) return KeyDisposition::absorb;
  return KeyDisposition::pass_on;
}

void attach_key_observer() noexcept {
  observer_attached.store(true);
}

void detach_key_observer() noexcept {
  observer_attached.store(false);
}

void report_key_event(std::uint8_t scan_byte, ShiftState shift) noexcept {
  if (observer_attached.load()) observe_key_event(scan_byte, shift);
}

}  // namespace quorlane
