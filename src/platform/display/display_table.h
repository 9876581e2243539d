// The displays that --display names, one row each: its word, how its backend is made, and how
// it is looked at when chosen. `auto` tries the rows in the table's order.
#pragma once

#include <span>
#include <string_view>

#include "platform/display/display_backend.h"
#include "platform/display/refresh_loop.h"
#include "platform/display/terminal_graphics.h"

namespace quorlane {

// What a display is made from: the options that shape the displays, and what the program does
// when a window's display is lost (it ends, on the display thread).
struct DisplayRequest {
  int window_scale_factor = 3;
  TerminalGraphics terminal_graphics = TerminalGraphics::automatic;
  void (*on_lost)(const char* what) = nullptr;
};

struct DisplayKind {
  // --display's word for it, which is also the name its backend gives the report.
  std::string_view word;
  // Its backend, made on the first call and the same one after: it lives for the whole process.
  DisplayBackend& (*backend)(const DisplayRequest& request);
  // Whether it can be shown here, looked at when it is chosen (nothing that a person can see
  // changes). `auto` takes the first row for which it is true; a display named is chosen
  // whatever it says.
  bool (*can_show)(DisplayBackend& backend, CloseRequestHandler on_close);
  // Whether can_show connected the backend on the display thread (a window connects to learn
  // whether a display server answers), so that its bring-up only opens it.
  bool connected_when_chosen;
  // Whether it shows frames, through the refresh loop on a display thread. One that does not
  // (none) is up at once, with no thread.
  bool shows_frames;
};

// Every display, in the order that `auto` tries them and that --help lists them. None is always
// shown: `auto` goes no further, and a display after it is taken only when named.
std::span<const DisplayKind> display_kinds() noexcept;

// The row of `word`; null where no display has that word.
const DisplayKind* find_display_kind(std::string_view word) noexcept;

}  // namespace quorlane
