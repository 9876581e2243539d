// The table of displays: the window, the terminal and none.
#include "platform/display/display_table.h"

#include <array>
#include <string>

#include "platform/display/none_backend.h"
#include "platform/display/terminal_backend.h"
#include "platform/display/window.h"

namespace quorlane {
namespace {

DisplayBackend& window_backend(const DisplayRequest& request) {
  return make_window_backend(request.window_scale_factor, request.on_lost);
}

// A window can be shown where a display server answers, which only connecting tells.
bool window_can_show(DisplayBackend& backend, CloseRequestHandler on_close) {
  // Waits up to two seconds for the connection. On success the display thread stays connected,
  // waiting for open_on_display_thread or a stop; on a timeout it is detached and the answer is
  // false.
  return connect_on_display_thread(backend, on_close);
}

DisplayBackend& terminal_backend(const DisplayRequest& request) {
  static TerminalBackend backend;
  // Set on every call, not just the first, so the one shared backend follows the latest request.
  backend.request_graphics(request.terminal_graphics);
  return backend;
}

bool terminal_can_show(DisplayBackend&, CloseRequestHandler) {
  // The reason is dropped here, since a row only answers yes or no.
  std::string why;
  return terminal_display_possible(why);
}

DisplayBackend& none_backend(const DisplayRequest&) {
  static NoneBackend backend;
  return backend;
}

bool always(DisplayBackend&, CloseRequestHandler) {
  return true;
}

// Order matters: none accepts everywhere, so a row placed after it is never reached by `auto`.
// connected_when_chosen must match can_show: only window_can_show starts the display thread.
constexpr std::array displays{
    DisplayKind{.word = "window",
                .backend = window_backend,
                .can_show = window_can_show,
                .connected_when_chosen = true,
                .shows_frames = true},
    DisplayKind{.word = "terminal",
                .backend = terminal_backend,
                .can_show = terminal_can_show,
                .connected_when_chosen = false,
                .shows_frames = true},
    DisplayKind{.word = "none",
                .backend = none_backend,
                .can_show = always,
                .connected_when_chosen = false,
                .shows_frames = false},
};

}  // namespace

std::span<const DisplayKind> display_kinds() noexcept {
  return displays;
}

// The match is exact and case-sensitive. "auto" has no row, so it gives null just as an unknown
// word does.
const DisplayKind* find_display_kind(std::string_view word) noexcept {
  for (const DisplayKind& kind : displays) {
    if (kind.word == word) return &kind;
  }
  return nullptr;
}

}  // namespace quorlane
