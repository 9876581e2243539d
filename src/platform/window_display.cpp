// The window thread: SDL's video, the window, its renderer and texture, and its events.
#include "platform/window_display.h"

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/colour.h"
#include "platform/display_geometry.h"
#include "platform/display_thread.h"
#include "platform/keyboard.h"
#include "platform/scan_codes.h"
#include "platform/video.h"

namespace quorlane {
namespace {

constexpr auto refresh_interval = std::chrono::milliseconds(16);
constexpr const char* window_title = "Quorlane";

// Where the window thread stands. The thread that drives the life cycle moves it from idle
// to connecting and from connected to opening, and asks for the end with `stop_requested`;
// the window thread makes every other move. Guarded by `phase_mutex`.
enum class Phase { idle, connecting, connected, opening, showing, failed };

std::mutex phase_mutex;
std::condition_variable phase_changed;
Phase phase = Phase::idle;
bool stop_requested = false;
int requested_scale_factor = 3;
void (*closed_callback)() = nullptr;

std::thread window_thread;
thread_local bool on_window_thread = false;
std::atomic<bool> thread_ended{false};
// Serialises the callers of close_window that are not the window thread.
std::mutex close_mutex;
constexpr int close_wait_limit_ms = 1000;

// Read by other threads: the keyboard asks whether the window is there, counts its presses
// and waits for a pass of its events.
std::atomic<bool> showing{false};
std::atomic<std::uint64_t> key_presses{0};
std::atomic<std::uint64_t> event_passes{0};

// The window thread's own SDL objects; nothing else touches them.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// SDL's video on a display server: X11 or Wayland, where the environment names one. SDL would
// otherwise fall back to drivers that show nothing to anyone (offscreen, dummy) or take over
// the console's screen; a video driver that the person names is taken as it is.
bool initialise_video() {
  const char* named = SDL_getenv("SDL_VIDEODRIVER");
  if (named != nullptr && named[0] != '\0') return SDL_Init(SDL_INIT_VIDEO) == 0;
  constexpr struct {
    const char* driver;
    const char* variable;
  } servers[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
  for (const auto& server : servers) {
    const char* name = SDL_getenv(server.variable);
    if (name == nullptr || name[0] == '\0') continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, server.driver);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    SDL_Quit();
  }
  return false;
}

void move_to(Phase next) {
  {
    std::lock_guard lock(phase_mutex);
    phase = next;
  }
  phase_changed.notify_all();
}

bool stop_is_requested() {
  std::lock_guard lock(phase_mutex);
  return stop_requested;
}

bool create_window(int scale_factor) {
  const PixelSize size = scaled_window_size(frame_size, frame_pixel_aspect, scale_factor);
  window =
      SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                       size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return false;
  // No SDL_RENDERER_PRESENTVSYNC: presenting never waits for the monitor.
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return false;
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              video_width, video_height);
  if (texture == nullptr) return false;
  // Keys are keys here, not text: no input method stands between them and the program.
  SDL_StopTextInput();
  return true;
}

void destroy_window() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

void report_key(const SDL_KeyboardEvent& key, bool down) {
  const ShiftState shift{(key.keysym.mod & KMOD_CTRL) != 0, (key.keysym.mod & KMOD_ALT) != 0};
  const ScanSequence sequence = scan_sequence(key.keysym.scancode, down, shift.ctrl);
  for (int i = 0; i < sequence.length; ++i) {
    report_scan_byte(sequence.bytes[i], shift);
  }
}

// Takes every queued event; true when the person asked to close the window.
bool take_events(bool& redraw) {
  bool closed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        redraw = true;
        break;
      case SDL_KEYDOWN:
        key_presses.fetch_add(1);
        report_key(event.key, true);
        break;
      case SDL_KEYUP:
        report_key(event.key, false);
        break;
      default:
        break;
    }
  }
  event_passes.fetch_add(1);
  return closed;
}

void present(const std::array<std::uint8_t, video_size>& frame,
             const std::array<std::uint8_t, dac_table_size>& dac) {
  static std::array<std::uint32_t, video_size> pixels;
  std::uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u | std::uint32_t{widen_component(dac[3 * i])} << 16 |
                 std::uint32_t{widen_component(dac[3 * i + 1])} << 8 |
                 widen_component(dac[3 * i + 2]);
  }
  for (std::size_t i = 0; i < video_size; ++i) {
    pixels[i] = colours[frame[i]];
  }
  SDL_UpdateTexture(texture, nullptr, pixels.data(), video_width * 4);
  PixelSize output;
  SDL_GetRendererOutputSize(renderer, &output.width, &output.height);
  const PixelRect place = letterbox(output, frame_size, frame_pixel_aspect);
  const SDL_Rect destination{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &destination);
  SDL_RenderPresent(renderer);
}

void show_frames() {
  static std::array<std::uint8_t, video_size> frame, shown_frame;
  static std::array<std::uint8_t, dac_table_size> dac, shown_dac;
  bool redraw = true;
  std::unique_lock lock(phase_mutex);
  while (!stop_requested) {
    lock.unlock();
    if (take_events(redraw) && !stop_is_requested()) {
      closed_callback();
      // A handler that returns has either closed the window in place or left it open.
      if (window == nullptr) return;
    }
    snapshot_video_memory(frame);
    snapshot_dac_registers(dac);
    if (redraw || frame != shown_frame || dac != shown_dac) {
      present(frame, dac);
      shown_frame = frame;
      shown_dac = dac;
      redraw = false;
    }
    lock.lock();
    phase_changed.wait_for(lock, refresh_interval, [] { return stop_requested; });
  }
}

void show_window() {
  // SDL must not take the signals either.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

  if (!initialise_video()) {
    SDL_Quit();
    move_to(Phase::failed);
    return;
  }
  move_to(Phase::connected);
  int scale_factor = 0;
  {
    std::unique_lock lock(phase_mutex);
    phase_changed.wait(lock, [] { return stop_requested || phase == Phase::opening; });
    scale_factor = requested_scale_factor;
    if (stop_requested) {
      lock.unlock();
      SDL_Quit();
      return;
    }
  }
  if (!create_window(scale_factor)) {
    destroy_window();
    SDL_Quit();
    move_to(Phase::failed);
    return;
  }
  showing.store(true);
  move_to(Phase::showing);
  show_frames();
  if (window != nullptr) {
    showing.store(false);
    destroy_window();
    SDL_Quit();
  }
}

void run_window_thread() {
  on_window_thread = true;
  show_window();
  thread_ended.store(true);
}

// A thread that failed to connect or to open the window ends right after saying so.
void join_ended_thread() {
  std::lock_guard closing(close_mutex);
  if (window_thread.joinable()) window_thread.join();
}

}  // namespace

bool connect_window_system() {
  std::unique_lock lock(phase_mutex);
  if (phase == Phase::idle) {
    phase = Phase::connecting;
    try {
      window_thread = start_display_thread(run_window_thread);
    } catch (const std::system_error&) {
      phase = Phase::failed;
    }
  }
  phase_changed.wait(lock, [] { return phase != Phase::connecting; });
  if (phase != Phase::failed) return true;
  // The thread has nothing more to do than end.
  lock.unlock();
  join_ended_thread();
  return false;
}

bool open_window(int scale_factor, void (*on_closed)()) {
  std::unique_lock lock(phase_mutex);
  if (phase == Phase::showing) return true;
  if (phase != Phase::connected || stop_requested) return false;
  requested_scale_factor = scale_factor;
  closed_callback = on_closed;
  phase = Phase::opening;
  phase_changed.notify_all();
  phase_changed.wait(lock, [] { return phase != Phase::opening; });
  if (phase == Phase::showing) return true;
  lock.unlock();
  join_ended_thread();
  return false;
}

void close_window() noexcept {
  if (on_window_thread) {
    if (window != nullptr) {
      showing.store(false);
      destroy_window();
      SDL_Quit();
    }
    return;
  }
  std::lock_guard closing(close_mutex);
  {
    std::lock_guard lock(phase_mutex);
    stop_requested = true;
  }
  phase_changed.notify_all();
  if (!window_thread.joinable()) return;
  // A window thread that is inside the closed handler does not come back (the handler ends
  // the process, and may be waiting for this very caller to finish giving the screen back):
  // it is left to the end of the process.
  for (int waited = 0; !thread_ended.load() && waited < close_wait_limit_ms; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (thread_ended.load()) {
    window_thread.join();
  } else {
    window_thread.detach();
  }
}

bool window_open() noexcept {
  return showing.load();
}

std::uint64_t window_key_presses() noexcept {
  return key_presses.load();
}

void wait_for_window_event_pass() noexcept {
  // The pass under way may have begun before the call; the one after it has not.
  const std::uint64_t first = event_passes.load();
  while (window_open() && event_passes.load() < first + 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace quorlane
