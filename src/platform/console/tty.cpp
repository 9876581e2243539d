// The terminal's termios settings, recorded at start, changed for key input and given back.
#include "platform/console/tty.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "platform/console/display_screen.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// What standard input and standard output were at start. Written once, by start-up, before
// any other thread or signal handler runs; read afterwards, signal handlers included.
struct RecordedSettings {
  bool recorded = false;
  termios settings{};
};
RecordedSettings startup_input;
RecordedSettings startup_output;
std::atomic<bool> terminal_recorded{false};
// Set once key input mode's settings are made, and so published to the watcher of signals,
// which sets them again after a stop; `entering` lets one thread alone make them.
std::atomic<bool> key_input_mode_entered{false};
std::atomic<bool> key_input_mode_entering{false};
// The settings of key input mode, made once from those found: set again after a stop.
termios key_input_settings{};

// Whether Ctrl-C raises SIGINT in key input mode (set_interrupt_key).
std::atomic<bool> interrupt_key_signals{false};

// Key input mode's settings as they stand: those made at entering, with Ctrl-C alone as a
// signal key while a series may be stopped. Not one of the signal keys flushes the queues,
// which would cut a frame on its way to the terminal.
termios current_key_input_settings() noexcept {
  termios settings = key_input_settings;
  if (interrupt_key_signals.load()) {
    settings.c_lflag |= static_cast<tcflag_t>(ISIG | NOFLSH);
    settings.c_cc[VQUIT] = _POSIX_VDISABLE;
    settings.c_cc[VSUSP] = _POSIX_VDISABLE;
    settings.c_cc[VINTR] = startup_input.settings.c_cc[VINTR];
  }
  return settings;
}

// Whether the settings were ever changed: only then are they put back, so that a run whose
// terminal belongs to another job meanwhile never writes them.
std::atomic<bool> settings_changed{false};

void record(int fd, RecordedSettings& recorded) noexcept {
  recorded.recorded = ::isatty(fd) == 1 && ::tcgetattr(fd, &recorded.settings) == 0;
}

void put_back(int fd, const RecordedSettings& recorded) noexcept {
  if (recorded.recorded) ::tcsetattr(fd, TCSANOW, &recorded.settings);
}

}  // namespace

bool standard_input_is_terminal() noexcept {
  return ::isatty(STDIN_FILENO) == 1;
}

bool standard_output_is_terminal() noexcept {
  return ::isatty(STDOUT_FILENO) == 1;
}

namespace {

bool in_foreground_of(int fd) noexcept {
  // A terminal that is not the controlling one has no foreground for this process (ENOTTY).
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground < 0 || foreground == ::getpgrp();
}

}  // namespace

bool standard_input_in_foreground() noexcept {
  return in_foreground_of(STDIN_FILENO);
}

bool standard_output_in_foreground() noexcept {
  return in_foreground_of(STDOUT_FILENO);
}

void record_startup_terminal() noexcept {
  if (terminal_recorded.load(std::memory_order_acquire)) return;
  record(STDIN_FILENO, startup_input);
  record(STDOUT_FILENO, startup_output);
  terminal_recorded.store(true, std::memory_order_release);
  register_give_back(restore_startup_terminal);
  register_crash_step(restore_terminal_after_crash);
  register_resume_step(take_over_terminal_again);
}

void enter_key_input_mode() noexcept {
  record_startup_terminal();
  if (!startup_input.recorded || !standard_input_in_foreground()) return;
  if (key_input_mode_entered.load() || key_input_mode_entering.exchange(true)) return;
  settings_changed.store(true);
  termios settings = startup_input.settings;
  // No line editing, echo or signal keys, and no output flow control either: Ctrl-S would
  // otherwise stop the display's output until Ctrl-Q, and every key is a key.
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  key_input_settings = settings;
  key_input_mode_entered.store(true);
  key_input_mode_entering.store(false);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

void set_interrupt_key(bool signals) noexcept {
  if (!key_input_mode_entered.load()) return;
  interrupt_key_signals.store(signals);
  const termios settings = current_key_input_settings();
  ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

void restore_startup_terminal() noexcept {
  // The settings first: tcsetattr needs nothing of the terminal, while the screen's sequence
  // needs it to read.
  if (terminal_recorded.load(std::memory_order_acquire) && settings_changed.load()) {
    // TCSANOW, not TCSAFLUSH: the keys typed meanwhile stay queued for whatever reads next.
    put_back(STDOUT_FILENO, startup_output);
    put_back(STDIN_FILENO, startup_input);
    key_input_mode_entered.store(false);
  }
  leave_display_screen();
  give_back_display_output();
}

void restore_terminal_after_crash() noexcept {
  if (terminal_recorded.load(std::memory_order_acquire) && settings_changed.load()) {
    put_back(STDOUT_FILENO, startup_output);
    put_back(STDIN_FILENO, startup_input);
  }
  leave_display_screen_after_crash();
  give_back_display_output();
}

void take_over_terminal_again() noexcept {
  // A run continued in the background (bg) leaves the terminal to the shell.
  if (!standard_input_in_foreground()) return;
  if (key_input_mode_entered.load()) {
    const termios settings = current_key_input_settings();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  }
  enter_display_screen_again();
}

}  // namespace quorlane
