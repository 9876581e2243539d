// Choosing the display and driving its life cycle.
#include "platform/display.h"

namespace quorlane {
namespace {

DisplayKind display_kind = DisplayKind::none;

}  // namespace

void choose_display(DisplayChoice choice) {
  switch (choice) {
    case DisplayChoice::window:
      display_kind = DisplayKind::window;
      break;
    case DisplayChoice::terminal:
      display_kind = DisplayKind::terminal;
      break;
    case DisplayChoice::automatic:
    case DisplayChoice::none:
      display_kind = DisplayKind::none;
      break;
  }
}

DisplayKind chosen_display() noexcept {
  return display_kind;
}

const char* display_name(DisplayKind kind) noexcept {
  switch (kind) {
    case DisplayKind::window:
      return "window";
    case DisplayKind::terminal:
      return "terminal";
    case DisplayKind::none:
      break;
  }
  return "none";
}

bool display_shows_screen() noexcept {
  return display_kind != DisplayKind::none;
}

bool bring_up_display() {
  // The frame in memory always offers the 256-colour mode; the shown displays arrive later.
  return display_kind == DisplayKind::none;
}

void give_back_display() noexcept {}

}  // namespace quorlane
