// The SDL window, its renderer and texture, and its events.
#include "platform/display/window_backend.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "machine/exit_status.h"
#include "machine/keys/key_wait.h"
#include "platform/console/keyboard.h"
#include "platform/console/shown_text.h"
#include "platform/display/colour.h"
#include "platform/display/display_geometry.h"
#include "platform/display/run_status.h"
#include "platform/display/scan_codes.h"
#include "platform/display/sdl_library.h"
#include "platform/display/window_facts.h"
#include "platform/display/status_text.h"
#include "platform/display/window.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// The window whose X connection is watched: one per process, from its connect() on.
std::atomic<WindowBackend*> watched_window{nullptr};

// Xlib calls this when the connection to the X server breaks (the server ended, the link went
// down), from inside whichever call found out, on the display thread; were it to return, Xlib
// would end the process with exit(), under the other threads.
int on_x_connection_lost(Display*) {
  if (WindowBackend* window = watched_window.load()) {
    window->connection_lost("the connection to the X server broke");
  }
  end_process(ExitStatus::window_closed);
}

// And this when the server refuses a request (a window that another client destroyed): the
// default would print several lines and exit() with the status of a failed output file. Every
// such error is the end of the display.
int on_x_error(Display*, XErrorEvent*) {
  if (WindowBackend* window = watched_window.load()) {
    window->connection_lost("the X server refused a request of the window's");
  }
  end_process(ExitStatus::window_closed);
}

void report_key(const SDL_KeyboardEvent& key, bool down) {
  const ShiftState shift{(key.keysym.mod & KMOD_CTRL) != 0, (key.keysym.mod & KMOD_ALT) != 0};
  const ScanSequence sequence = scan_sequence(key.keysym.scancode, down, shift.ctrl);
  for (int i = 0; i < sequence.length; ++i) {
    report_key_event(sequence.bytes[i], shift);
  }
}

// Xlib is loaded here, before SDL's X11 driver loads it (the same library then), so that its
// handlers are ours before its first connection; it stays loaded. SDL's own handler, where it
// sets one, hands every error it does not expect on to the one it found: ours.
void watch_x_connection(WindowBackend* window) {
  watched_window.store(window);
  void* const xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (xlib == nullptr) return;
  using SetIOHandler = XIOErrorHandler (*)(XIOErrorHandler);
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (const auto set = reinterpret_cast<SetIOHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) {
    set(on_x_connection_lost);
  }
  if (const auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetErrorHandler"))) {
    set(on_x_error);
  }
}

// libwayland-client prints its own complaints on standard error ("error: XDG_RUNTIME_DIR is
// invalid or not set in the environment."), beside the one line in which the program says why
// the window cannot be shown. Its log is silenced, where the library is there, before SDL's
// Wayland driver loads it (the same library then).
void silence_wayland_log() {
  void* const wayland = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_GLOBAL);
  if (wayland == nullptr) return;
  using LogHandler = void (*)(const char*, std::va_list);
  using SetLogHandler = void (*)(LogHandler);
  if (const auto set =
          reinterpret_cast<SetLogHandler>(::dlsym(wayland, "wl_log_set_handler_client"))) {
    set([](const char*, std::va_list) {});
  }
}

// What SDL's start asks of the system that the window has no use for.
// - When SDL opens X's input method, libX11 reads and parses the locale's table of compose
//   sequences (Compose(5)), thousands of lines: about 20 ms of the start of a run under Xvfb,
//   before the pass can begin. The window reads keys, never text (open() stops text input), so
//   XCOMPOSEFILE names an empty table instead.
// - SDL asks the D-Bus library for the session bus (for input methods and to hold off the screen
//   saver). Where none runs, neither named by DBUS_SESSION_BUS_ADDRESS nor at
//   $XDG_RUNTIME_DIR/bus, the library launches one through dbus-launch on the X server, a bus
//   that nothing else is on and that lives on after the run. The address "disabled:" is one that
//   it cannot connect to, so it launches nothing.
void leave_unused_services_out() {
  ::setenv("XCOMPOSEFILE", "/dev/null", 1);
  const char* const address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && address[0] != '\0') return;
  const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat bus {};
  const bool user_bus = runtime != nullptr && runtime[0] != '\0' &&
                        ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 &&
                        S_ISSOCK(bus.st_mode);
  if (!user_bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

DisplayBackend& make_window_backend(int scale_factor, void (*on_lost)(const char*)) {
  // The environment is changed here, on the thread that chooses the display, before the display
  // thread starts and while no other thread reads it.
  static auto* backend = (leave_unused_services_out(), new WindowBackend(scale_factor, on_lost));
  return *backend;
}

void WindowBackend::connection_lost(const char* what) noexcept {
  connection_lost_.store(true);
  showing_.store(false);
  on_lost_(what);
  // The handler ends the program; were it to return, the end comes all the same.
  end_process(ExitStatus::window_closed);
}

// 30 frames a second: plenty to watch the picture build, and where the renderer is software
// (Mesa under Xvfb) each frame costs the processor the benchmark runs on.
std::chrono::milliseconds WindowBackend::refresh_interval() const noexcept {
  return std::chrono::milliseconds(33);
}

bool WindowBackend::connect() {
  // Without a display server named, or a video driver, there is nothing to connect to, and
  // SDL is not even loaded.
  const char* named = std::getenv("SDL_VIDEODRIVER");
  const bool driver_named = named != nullptr && named[0] != '\0';
  const bool server_named =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!driver_named && !server_named) {
    return refuse("no display server is named (DISPLAY and WAYLAND_DISPLAY are not set)");
  }
  watch_x_connection(this);
  silence_wayland_log();
  sdl_ = load_sdl_library();
  if (sdl_ == nullptr) return refuse("the SDL 2 library cannot be loaded");
  // SDL must not take the signals: the program has its own.
  sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl_->SetHint(SDL_HINT_RENDER_VSYNC, "0");
  sdl_->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // SDL's own renderer draws into the window's framebuffer on the display thread alone (open()
  // asks for it). An OpenGL renderer would cost the start of a run a driver and a context,
  // about 0.1 s where it is Mesa's llvmpipe, under Xvfb or without a GPU, and spread each frame
  // over a rasteriser thread per processor, the benchmark's among them: 6.7 ms of processor
  // time a frame at 960 x 720 there, against 0.9 ms for scaling the frame in SDL.
  sdl_->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::string why;
  if (driver_named) {
    video_initialised_ = sdl_->Init(SDL_INIT_VIDEO) == 0;
    if (!video_initialised_) {
      why = "SDL's video driver '" + shown_escaped(named) + "' does not start (" +
            shown_escaped(sdl_->GetError()) + ")";
    }
  } else {
    constexpr struct {
      const char* driver;
      const char* variable;
      const char* server;
    } servers[] = {{"x11", "DISPLAY", "X server"},
                   {"wayland", "WAYLAND_DISPLAY", "Wayland compositor"}};
    for (const auto& server : servers) {
      const char* name = std::getenv(server.variable);
      if (name == nullptr || name[0] == '\0') continue;
      sdl_->SetHint(SDL_HINT_VIDEODRIVER, server.driver);
      if (sdl_->Init(SDL_INIT_VIDEO) == 0) {
        video_initialised_ = true;
        break;
      }
      if (!why.empty()) why += "; ";
      why += std::string("the ") + server.server + " '" + shown_escaped(name) +
             "' does not answer (" + shown_escaped(sdl_->GetError()) + ")";
      sdl_->Quit();
    }
    if (why.empty()) why = "no display server is named (DISPLAY and WAYLAND_DISPLAY are empty)";
  }
  if (!video_initialised_) {
    sdl_->Quit();
    return refuse(why);
  }
  // A driver that draws into memory only is no display: nobody would see the window, and
  // nobody could press the key that ends the final wait.
  const char* const current = sdl_->GetCurrentVideoDriver();
  const std::string driver = current != nullptr ? current : "";
  if (driver == "dummy" || driver == "offscreen" || driver == "evdev") {
    sdl_->Quit();
    video_initialised_ = false;
    return refuse("SDL's video driver '" + driver + "' shows nothing");
  }
  return true;
}

bool WindowBackend::open() {
  // No larger than the screen's usable area (less the window manager's panels, where it names
  // them), and centred in it.
  int factor = scale_factor_;
  SDL_Rect usable{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};
  const bool usable_known =
      sdl_->GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  if (usable_known) {
    factor =
        fitting_scale_factor(frame_size, frame_pixel_aspect, scale_factor_, {usable.w, usable.h});
  }
  const PixelSize size = scaled_window_size(frame_size, frame_pixel_aspect, factor);
  if (factor != scale_factor_) {
    const PixelSize wanted = scaled_window_size(frame_size, frame_pixel_aspect, scale_factor_);
    std::fprintf(stderr,
                 "quorlane: a window of %d x %d (--scale=%d) is larger than the screen's usable "
                 "%d x %d: it opens at --scale=%d, %d x %d\n",
                 wanted.width, wanted.height, scale_factor_, usable.w, usable.h, factor, size.width,
                 size.height);
  }
  const int x = usable_known ? usable.x + (usable.w - size.width) / 2 : SDL_WINDOWPOS_CENTERED;
  const int y = usable_known ? usable.y + (usable.h - size.height) / 2 : SDL_WINDOWPOS_CENTERED;
  title_generation_ = run_status_generation();
  // Hidden until its renderer is made: a renderer may make SDL create the window again (an
  // OpenGL one does), and a window shown at once would appear, vanish and appear again under
  // another id.
  window_ = sdl_->CreateWindow(status_text(run_status()).c_str(), x, y, size.width, size.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  // No SDL_RENDERER_PRESENTVSYNC: presenting never waits for the monitor.
  if (window_ != nullptr) renderer_ = sdl_->CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) {
    texture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   video_width, video_height);
  }
  if (texture_ == nullptr) {
    const std::string why = "the window cannot be opened (" + shown_escaped(sdl_->GetError()) + ")";
    close();
    return refuse(why);
  }
  shown_facts_ = window_facts(*sdl_, window_, renderer_);
  sdl_->ShowWindow(window_);
  // Keys are keys here, not text: no input method stands between them and the program.
  sdl_->StopTextInput();
  showing_.store(true);
  return true;
}

DisplayEvents WindowBackend::poll_events() {
  DisplayEvents events;
  SDL_Event event;
  while (sdl_->PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        events.close_requested = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.close_requested = true;
        events.redraw = true;
        break;
      case SDL_KEYDOWN:
        key_presses_.fetch_add(1);
        // Ctrl-C by the key's meaning in the person's layout, as a terminal would take it.
        if (event.key.keysym.sym == SDLK_c && (event.key.keysym.mod & KMOD_CTRL) != 0) {
          request_interrupt();
        }
        report_key(event.key, true);
        break;
      case SDL_KEYUP:
        report_key(event.key, false);
        break;
      default:
        break;
    }
  }
  event_passes_.fetch_add(1);
  if (const std::uint64_t generation = run_status_generation(); generation != title_generation_) {
    title_generation_ = generation;
    sdl_->SetWindowTitle(window_, status_text(run_status()).c_str());
  }
  return events;
}

bool WindowBackend::present(const Frame& frame) {
  static std::array<std::uint32_t, video_size> pixels;
  const HostPalette colours = widen_palette(frame.dac);
  std::uint32_t argb[256];
  for (std::size_t i = 0; i < colours.size(); ++i) {
    argb[i] = 0xFF000000u | std::uint32_t{colours[i].red} << 16 |
              std::uint32_t{colours[i].green} << 8 | colours[i].blue;
  }
  for (std::size_t i = 0; i < video_size; ++i) {
    pixels[i] = argb[frame.pixels[i]];
  }
  sdl_->UpdateTexture(texture_, nullptr, pixels.data(), video_width * 4);
  PixelSize output;
  sdl_->GetRendererOutputSize(renderer_, &output.width, &output.height);
  const PixelRect place = letterbox(output, frame_size, frame_pixel_aspect);
  const SDL_Rect destination{place.x, place.y, place.width, place.height};
  sdl_->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl_->RenderClear(renderer_);
  sdl_->RenderCopy(renderer_, texture_, nullptr, &destination);
  sdl_->RenderPresent(renderer_);
  return true;
}

void WindowBackend::close() noexcept {
  showing_.store(false);
  // With the connection gone, every SDL call would end in Xlib's handler again.
  if (connection_lost_.load()) return;
  if (texture_ != nullptr) sdl_->DestroyTexture(texture_);
  if (renderer_ != nullptr) sdl_->DestroyRenderer(renderer_);
  if (window_ != nullptr) sdl_->DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_initialised_) sdl_->Quit();
  video_initialised_ = false;
}

bool WindowBackend::keyboard_present() const noexcept {
  return showing_.load() || terminal_keyboard_present();
}

void WindowBackend::begin_key_wait() noexcept {
  if (!showing_.load()) begin_terminal_key_wait();
}

void WindowBackend::poll_keys() noexcept {
  if (showing_.load()) {
    pause_for_key_poll();
  } else {
    poll_terminal_keys();
  }
}

void WindowBackend::flush_type_ahead() noexcept {
  if (!showing_.load()) {
    flush_terminal_type_ahead();
    return;
  }
  // The pass under way may have begun before the call; the one after it has not.
  const std::uint64_t first = event_passes_.load();
  while (showing_.load() && event_passes_.load() < first + 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  presses_taken_ = key_presses_.load();
}

void WindowBackend::read_one_key() noexcept {
  if (!showing_.load()) {
    read_terminal_key();
    return;
  }
  while (showing_.load() && key_presses_.load() <= presses_taken_) {
    pause_for_key_poll();
  }
  ++presses_taken_;
}

}  // namespace quorlane
