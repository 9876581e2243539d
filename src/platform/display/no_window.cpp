// The window of a build without SDL: it never connects, so `auto` moves on and a named
// window cannot be brought up.
#include "platform/display/terminal_keys.h"
#include "platform/display/window.h"

namespace quorlane {
namespace {

class NoWindowBackend final : public TerminalKeysBackend {
 public:
  const char* name() const noexcept override { return "window"; }
  // A window is what was asked for: the text would have gone there.
  bool covers_standard_output() const noexcept override { return false; }
  std::chrono::milliseconds refresh_interval() const noexcept override { return {}; }
  bool connect() override { return refuse("this build of quorlane has no window (no SDL)"); }
  bool open() override { return false; }
  DisplayEvents poll_events() override { return {}; }
  bool present(const Frame&) override { return false; }
  void close() noexcept override {}
};

}  // namespace

DisplayBackend& make_window_backend(int, void (*)(const char*)) {
  static NoWindowBackend backend;
  return backend;
}

}  // namespace quorlane
