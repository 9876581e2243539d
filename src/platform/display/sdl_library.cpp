// dlopen and dlsym for the SDL calls of the window.
#include "platform/display/sdl_library.h"

#include <dlfcn.h>

namespace quorlane {
namespace {

// The library's name with its major version: the one the -dev package's link would choose.
constexpr const char* sdl_library_name = "libSDL2-2.0.so.0";

// Function is deduced from the member passed in, so the address takes the exact pointer type that
// SdlLibrary declares for that call.
template <class Function>
bool find(void* library, const char* name, Function& function) {
  // The cast checks nothing: a name paired with the wrong member still compiles, and the call
  // would then go through the wrong signature.
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

bool load(SdlLibrary& sdl) {
  // RTLD_NOW resolves the library's function references here, so one that cannot be resolved fails
  // the load rather than a later call. RTLD_LOCAL keeps its symbols out of the global scope; they
  // are reached through this handle.
  void* library = ::dlopen(sdl_library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  // The chain stops at the first missing name and leaves the members after it null. A member added
  // to SdlLibrary needs its own find here, or it stays null though load returns true.
  return find(library, "SDL_SetHint", sdl.SetHint) && find(library, "SDL_Init", sdl.Init) &&
         find(library, "SDL_Quit", sdl.Quit) &&
         find(library, "SDL_GetCurrentVideoDriver", sdl.GetCurrentVideoDriver) &&
         find(library, "SDL_GetError", sdl.GetError) &&
         find(library, "SDL_CreateWindow", sdl.CreateWindow) &&
         find(library, "SDL_ShowWindow", sdl.ShowWindow) &&
         find(library, "SDL_CreateRenderer", sdl.CreateRenderer) &&
         find(library, "SDL_CreateTexture", sdl.CreateTexture) &&
         find(library, "SDL_StopTextInput", sdl.StopTextInput) &&
         find(library, "SDL_PollEvent", sdl.PollEvent) &&
         find(library, "SDL_UpdateTexture", sdl.UpdateTexture) &&
         find(library, "SDL_GetRendererOutputSize", sdl.GetRendererOutputSize) &&
         find(library, "SDL_SetRenderDrawColor", sdl.SetRenderDrawColor) &&
         find(library, "SDL_RenderClear", sdl.RenderClear) &&
         find(library, "SDL_RenderCopy", sdl.RenderCopy) &&
         find(library, "SDL_RenderPresent", sdl.RenderPresent) &&
         find(library, "SDL_DestroyTexture", sdl.DestroyTexture) &&
         find(library, "SDL_DestroyRenderer", sdl.DestroyRenderer) &&
         find(library, "SDL_DestroyWindow", sdl.DestroyWindow) &&
         find(library, "SDL_SetWindowTitle", sdl.SetWindowTitle) &&
         find(library, "SDL_GetDisplayUsableBounds", sdl.GetDisplayUsableBounds) &&
         find(library, "SDL_GetRendererInfo", sdl.GetRendererInfo) &&
         find(library, "SDL_GetWindowDisplayIndex", sdl.GetWindowDisplayIndex) &&
         find(library, "SDL_GetCurrentDisplayMode", sdl.GetCurrentDisplayMode);
}

}  // namespace

const SdlLibrary* load_sdl_library() noexcept {
  // Loaded once, on the display thread that connects the window.
  static SdlLibrary sdl;
  // A failure is kept too: later calls return null without trying the load again.
  static const bool loaded = load(sdl);
  // A partly filled table is never handed out.
  return loaded ? &sdl : nullptr;
}

}  // namespace quorlane
