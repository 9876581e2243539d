// The keyboard side of a display that has no keyboard of its own (the terminal, none): keys
// are bytes arriving on a terminal on standard input, where there is one.
#pragma once

#include "platform/console/keyboard.h"
#include "platform/display/display_backend.h"

namespace quorlane {

class TerminalKeysBackend : public DisplayBackend {
 public:
  bool keyboard_present() const noexcept override { return terminal_keyboard_present(); }
  bool reads_keys_from_terminal() const noexcept override { return true; }
  void begin_key_wait() noexcept final { begin_terminal_key_wait(); }
  void poll_keys() noexcept final { poll_terminal_keys(); }
  void flush_type_ahead() noexcept final { flush_terminal_type_ahead(); }
  void read_one_key() noexcept final { read_terminal_key(); }
};

}  // namespace quorlane
