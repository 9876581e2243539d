// The window's facts from SDL_GetCurrentVideoDriver, SDL_GetRendererInfo and
// SDL_GetCurrentDisplayMode.
#include "platform/display/window_facts.h"

#include <array>
#include <string_view>

#include "platform/display/sdl_library.h"

namespace quorlane {
namespace {

// Turns SDL's answers about an open window into named facts, each holding either a value with the
// call that gave it or the reason there is none. window_facts asks for the video driver, then the
// renderer, then the display mode; text_or_error words the single strings, and the table of flags
// gives renderer_flag_names its bits and words. A failed call still adds its keys, so the list has
// the same five keys in the same order whatever SDL answers.
struct RendererFlag {
  std::uint32_t bit;
  std::string_view name;
};
constexpr std::array renderer_flags{
    RendererFlag{SDL_RENDERER_SOFTWARE, "software"},
    RendererFlag{SDL_RENDERER_ACCELERATED, "accelerated"},
    RendererFlag{SDL_RENDERER_PRESENTVSYNC, "present_vsync"},
    RendererFlag{SDL_RENDERER_TARGETTEXTURE, "target_texture"},
};

HostFact text_or_error(const char* text, const char* call, const SdlLibrary& sdl) {
  if (text != nullptr && *text != '\0') return HostFact::told(std::string(text), call);
  return HostFact::untold(std::string(call) + " names none (" + sdl.GetError() + ")");
}

}  // namespace

// Bits outside the table are passed over, so a value made only of such bits also gives "none". For
// 0x0A, bits 2 and 8 match and the result is "accelerated, target_texture".
std::string renderer_flag_names(std::uint32_t flags) {
  std::string names;
  for (const RendererFlag& flag : renderer_flags) {
    if ((flags & flag.bit) == 0) continue;
    if (!names.empty()) names += ", ";
    names += flag.name;
  }
  return names.empty() ? "none" : names;
}

std::vector<NamedFact> window_facts(const SdlLibrary& sdl, SDL_Window* window,
                                    SDL_Renderer* renderer) {
  std::vector<NamedFact> facts;
  facts.push_back({"video_driver",
                   text_or_error(sdl.GetCurrentVideoDriver(), "SDL_GetCurrentVideoDriver", sdl)});
  SDL_RendererInfo info{};
  if (sdl.GetRendererInfo(renderer, &info) == 0) {
    facts.push_back({"renderer", text_or_error(info.name, "SDL_GetRendererInfo", sdl)});
    facts.push_back(
        {"renderer_flags", HostFact::told(renderer_flag_names(info.flags), "SDL_GetRendererInfo")});
  } else {
    // The error text is taken once, before any further SDL call can replace it, and serves both
    // keys that this one call would have filled.
    const HostFact failed =
        HostFact::untold(std::string("SDL_GetRendererInfo fails: ") + sdl.GetError());
    facts.push_back({"renderer", failed});
    facts.push_back({"renderer_flags", failed});
  }
  SDL_DisplayMode mode{};
  const int display_index = sdl.GetWindowDisplayIndex(window);
  // A negative index is SDL's failure answer and must not reach the mode query; the short circuit
  // sends it to the same branch as a failed query.
  if (display_index >= 0 && sdl.GetCurrentDisplayMode(display_index, &mode) == 0) {
    constexpr const char* call = "SDL_GetCurrentDisplayMode";
    facts.push_back(
        {"display_mode",
         HostFact::told(std::to_string(mode.w) + " x " + std::to_string(mode.h), call)});
    // SDL gives 0 where the driver does not know the rate.
    facts.push_back(
        {"refresh_hz",
         mode.refresh_rate > 0
             ? HostFact::told(static_cast<double>(mode.refresh_rate), call)
             : HostFact::untold(std::string(call) + " gives the mode no refresh rate")});
  } else {
    const HostFact failed =
        HostFact::untold(std::string("SDL_GetCurrentDisplayMode fails: ") + sdl.GetError());
    facts.push_back({"display_mode", failed});
    facts.push_back({"refresh_hz", failed});
  }
  return facts;
}

}  // namespace quorlane
