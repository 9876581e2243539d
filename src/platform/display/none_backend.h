// No display: the frame lives only in memory (and in --screenshot). With no screen to look at
// there is no keyboard either: the final wait ends at once, and standard input keeps its
// mode. The error prompt (which needs the screen shown) reads a terminal on standard input.
#pragma once

#include "platform/display/terminal_keys.h"

namespace quorlane {

class NoneBackend final : public TerminalKeysBackend {
 public:
  const char* name() const noexcept override { return "none"; }
  bool covers_standard_output() const noexcept override { return false; }
  std::chrono::milliseconds refresh_interval() const noexcept override { return {}; }

  // Memory always offers the 256-colour mode, and there is nothing to show it on.
  bool connect() override { return true; }
  bool open() override { return true; }
  DisplayEvents poll_events() override { return {}; }
  bool present(const Frame&) override { return true; }
  void close() noexcept override {}

  bool keyboard_present() const noexcept override { return false; }
  bool reads_keys_from_terminal() const noexcept override { return false; }
};

}  // namespace quorlane
