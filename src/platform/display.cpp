// Choosing the display and driving its life cycle: the window, the terminal or none.
#include "platform/display.h"

#include <unistd.h>

#include <atomic>

#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/terminal_display.h"
#include "platform/window_display.h"

namespace quorlane {
namespace {

// Chosen once at start-up, before any display thread runs.
DisplayKind display_kind = DisplayKind::none;
bool display_up = false;

constexpr int window_closed_exit_status = 130;

// Until the program names its own, closing the window gives the screen back and ends the
// process as an interrupted one.
void give_back_and_exit() {
  give_back_display();
  ::_exit(window_closed_exit_status);
}

std::atomic<DisplayClosedHandler> closed_handler{give_back_and_exit};

void on_window_closed() {
  closed_handler.load()();
}

}  // namespace

void choose_display(DisplayChoice choice) {
  switch (choice) {
    case DisplayChoice::window:
      connect_window_system();
      display_kind = DisplayKind::window;
      break;
    case DisplayChoice::terminal:
      display_kind = DisplayKind::terminal;
      break;
    case DisplayChoice::none:
      display_kind = DisplayKind::none;
      break;
    case DisplayChoice::automatic:
      if (connect_window_system()) {
        display_kind = DisplayKind::window;
      } else if (standard_output_is_terminal()) {
        display_kind = DisplayKind::terminal;
      } else {
        display_kind = DisplayKind::none;
      }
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
  if (display_up) return true;
  switch (display_kind) {
    case DisplayKind::none:
      // The frame in memory always offers the 256-colour mode.
      display_up = true;
      break;
    case DisplayKind::window:
      display_up = open_window(host_options.scale_factor, on_window_closed);
      break;
    case DisplayKind::terminal:
      display_up = open_terminal_display();
      break;
  }
  return display_up;
}

void give_back_display() noexcept {
  switch (display_kind) {
    case DisplayKind::window:
      close_window();
      break;
    case DisplayKind::terminal:
      close_terminal_display();
      break;
    case DisplayKind::none:
      break;
  }
  restore_startup_terminal();
}

void set_display_closed_handler(DisplayClosedHandler handler) noexcept {
  closed_handler.store(handler != nullptr ? handler : give_back_and_exit);
}

}  // namespace quorlane
