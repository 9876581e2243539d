// Choosing the display, and its bring-up and give-back.
#include "platform/display/display.h"

#include <cstdio>
#include <string>

#include "benchmark/exit_status.h"
#include "machine/keys/key_wait.h"
#include "platform/display/none_backend.h"
#include "platform/display/refresh_loop.h"
#include "platform/display/terminal_backend.h"
#include "platform/display/window.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// The backends live for the whole process, as the display thread may outlive any scope.
NoneBackend none_backend;
TerminalBackend terminal_backend;
DisplayBackend* window_backend = nullptr;

// Chosen once at start-up, before any display thread runs.
DisplayBackend* display = &none_backend;
bool display_up = false;

// Closing the window during the final wait ends it as a key does, and the program then ends
// as after any complete run; closing it at any other time ends the program at once, from the
// display thread.
void on_window_closed() {
  if (key_wait_pending.load()) {
    report_key_event(scan_space, ShiftState{});
    return;
  }
  end_process(exit_status_window_closed);
}

// So does losing the display it stands on.
void on_display_lost(const char* what) {
  std::fprintf(stderr, "quorlane: the display was lost: %s\n", what);
  end_process(exit_status_window_closed);
}

DisplayBackend& window(int scale_factor) {
  if (window_backend == nullptr)
    window_backend = &make_window_backend(scale_factor, on_display_lost);
  return *window_backend;
}

}  // namespace

void choose_display(DisplayChoice choice, int window_scale_factor,
                    TerminalGraphics terminal_graphics) {
  terminal_backend.request_graphics(terminal_graphics);
  switch (choice) {
    case DisplayChoice::window:
      display = &window(window_scale_factor);
      connect_on_display_thread(*display, on_window_closed);
      break;
    case DisplayChoice::terminal:
      display = &terminal_backend;
      break;
    case DisplayChoice::none:
      display = &none_backend;
      break;
    case DisplayChoice::automatic: {
      std::string why;
      if (connect_on_display_thread(window(window_scale_factor), on_window_closed)) {
        display = window_backend;
      } else if (terminal_display_possible(why)) {
        display = &terminal_backend;
      } else {
        display = &none_backend;
      }
      break;
    }
  }
}

DisplayBackend& chosen_display() noexcept {
  return *display;
}

const char* shown_terminal_graphics() noexcept {
  if (display != &terminal_backend || !display_up) return nullptr;
  const TerminalGraphics form = terminal_backend.settled_graphics();
  return form == TerminalGraphics::automatic ? nullptr : terminal_graphics_name(form);
}

bool bring_up_display() {
  if (display_up) return true;
  if (display == &none_backend) {
    display_up = true;
  } else {
    // A window connected when it was chosen; any other display connects now.
    const bool connected =
        display == window_backend || connect_on_display_thread(*display, on_window_closed);
    display_up = connected && open_on_display_thread();
    if (!display_up) {
      // A connect() left behind may still write its refusal: not read then.
      std::string why =
          display_connect_timed_out() ? "the display server does not answer" : display->refusal();
      // No refusal: the display's thread could not even be started (no memory for it).
      if (why.empty()) why = "the display's thread cannot be started";
      std::fprintf(stderr, "quorlane: cannot show the %s display: %s\n", display->name(),
                   why.c_str());
    }
  }
  if (display_up) register_give_back(give_back_display);
  return display_up;
}

void give_back_display() noexcept {
  stop_display_thread();
}

}  // namespace quorlane
