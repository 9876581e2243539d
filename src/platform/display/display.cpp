// Choosing the display from the table, and its bring-up and give-back.
#include "platform/display/display.h"

#include <cstdio>
#include <string>

#include "machine/exit_status.h"
#include "machine/keys/key_wait.h"
#include "platform/display/display_table.h"
#include "platform/display/refresh_loop.h"
#include "platform/display/window.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// Chosen once at start-up, before any display thread runs; none before that.
const DisplayKind* chosen_kind = nullptr;
DisplayBackend* display = nullptr;
bool display_up = false;

// Closing the window during the final wait ends it as a key does, and the program then ends
// as after any complete run; closing it at any other time ends the program at once, from the
// display thread.
void on_window_closed() {
  if (key_wait_pending.load()) {
    report_key_event(scan_space, ShiftState{});
    return;
  }
  end_process(ExitStatus::window_closed);
}

// So does losing the display it stands on.
void on_display_lost(const char* what) {
  std::fprintf(stderr, "quorlane: the display was lost: %s\n", what);
  end_process(ExitStatus::window_closed);
}

const DisplayKind& headless_kind() noexcept {
  return *find_display_kind(DisplayChoice::none.word);
}

}  // namespace

std::vector<std::pair<std::string_view, DisplayChoice>> display_choices() {
  std::vector<std::pair<std::string_view, DisplayChoice>> choices{
      {DisplayChoice::automatic.word, DisplayChoice::automatic}};
  for (const DisplayKind& kind : display_kinds())
    choices.emplace_back(kind.word, DisplayChoice{kind.word});
  return choices;
}

bool shows_a_screen(DisplayChoice choice) noexcept {
  const DisplayKind* const kind = find_display_kind(choice.word);
  return kind != nullptr && kind->shows_frames;
}

void choose_display(DisplayChoice choice, int window_scale_factor,
                    TerminalGraphics terminal_graphics) {
  const DisplayRequest request{.window_scale_factor = window_scale_factor,
                               .terminal_graphics = terminal_graphics,
                               .on_lost = on_display_lost};
  if (const DisplayKind* const named = find_display_kind(choice.word)) {
    chosen_kind = named;
    display = &named->backend(request);
    if (named->connected_when_chosen) named->can_show(*display, on_window_closed);
    return;
  }
  for (const DisplayKind& kind : display_kinds()) {
    DisplayBackend& backend = kind.backend(request);
    if (kind.can_show(backend, on_window_closed)) {
      chosen_kind = &kind;
      display = &backend;
      return;
    }
  }
}

DisplayBackend& chosen_display() noexcept {
  return display != nullptr ? *display : headless_kind().backend({});
}

const char* shown_terminal_graphics() noexcept {
  return display != nullptr && display_up ? display->shown_form() : nullptr;
}

std::vector<NamedFact> shown_display_facts() {
  return display != nullptr && display_up ? display->shown_facts() : std::vector<NamedFact>{};
}

bool bring_up_display() {
  if (display_up) return true;
  const DisplayKind& kind = chosen_kind != nullptr ? *chosen_kind : headless_kind();
  DisplayBackend& backend = chosen_display();
  if (!kind.shows_frames) {
    display_up = true;
  } else {
    // A window connected when it was chosen; any other display connects now.
    const bool connected =
        kind.connected_when_chosen || connect_on_display_thread(backend, on_window_closed);
    display_up = connected && open_on_display_thread();
    if (!display_up) {
      // A connect() left behind may still write its refusal: not read then.
      std::string why = display_connect_timed_out() ? "the display server does not answer"
                        : display_open_timed_out()
                            ? "the window was not shown within " +
                                  std::to_string(display_open_wait_limit.count()) + " s"
                            : backend.refusal();
      // No refusal: the display's thread could not even be started (no memory for it).
      if (why.empty()) why = "the display's thread cannot be started";
      std::fprintf(stderr, "quorlane: cannot show the %s display: %s\n", backend.name(),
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
