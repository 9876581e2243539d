// The window display: an SDL window, driven by the refresh loop on the display thread, which
// makes every SDL call of the program, from initialising its video to closing the window.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/display/display_backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace quorlane {

struct SdlLibrary;

class WindowBackend final : public DisplayBackend {
 public:
  // What the window does when its display goes away: end the program (it does not return),
  // on the display thread, with a few words on what happened.
  using LostHandler = void (*)(const char* what);

  // The window opens at 320 x 240 times `scale_factor`, or the largest smaller factor that fits
  // the screen's usable area, and can be resized. Its title is the run's status.
  WindowBackend(int scale_factor, LostHandler on_lost)
      : scale_factor_(scale_factor), on_lost_(on_lost) {}

  const char* name() const noexcept override { return "window"; }
  bool covers_standard_output() const noexcept override { return false; }
  std::chrono::milliseconds refresh_interval() const noexcept override;

  // SDL's video on a display server: X11 or Wayland, where the environment names one. SDL
  // would otherwise fall back to drivers that show nothing to anyone (offscreen, dummy) or
  // take over the console's screen; a video driver that the person names is taken, unless it
  // is one of those that show nothing. Xlib's error handlers are the window's from before the
  // first connection: a connection that breaks, and any request that the X server refuses
  // (a window destroyed by another client), call the lost handler.
  bool connect() override;
  bool open() override;
  DisplayEvents poll_events() override;
  bool present(const Frame& frame) override;
  void close() noexcept override;

  // The window's keys while it is open; a terminal's on standard input while it is not (an
  // error report after the window could not be opened).
  bool keyboard_present() const noexcept override;
  // Standard input keeps its mode: the window has keys of its own.
  bool reads_keys_from_terminal() const noexcept override { return false; }
  // The window's keys arrive on the display thread as they happen: the wait only pauses.
  void begin_key_wait() noexcept override;
  void poll_keys() noexcept override;
  void flush_type_ahead() noexcept override;
  void read_one_key() noexcept override;

  // The X connection broke, or the server refused a request: no SDL call is made again, and
  // the lost handler ends the program.
  [[noreturn]] void connection_lost(const char* what) noexcept;

 private:
  int scale_factor_ = 3;
  LostHandler on_lost_ = nullptr;
  const SdlLibrary* sdl_ = nullptr;  // loaded by connect()
  SDL_Window* window_ = nullptr;     // the display thread's own SDL objects
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool video_initialised_ = false;
  std::uint64_t title_generation_ = 0;  // the run status that the title shows

  // Read by the benchmark's thread: whether the window is there, its key presses so far and
  // the passes over its events; written by the display thread.
  std::atomic<bool> showing_{false};
  std::atomic<bool> connection_lost_{false};
  std::atomic<std::uint64_t> key_presses_{0};
  std::atomic<std::uint64_t> event_passes_{0};
  // Presses that the error prompt has taken or thrown away; the benchmark's thread only.
  std::uint64_t presses_taken_ = 0;
};

}  // namespace quorlane
