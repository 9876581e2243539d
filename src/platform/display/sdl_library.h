// SDL2, loaded only when a window is wanted, so that a run without one maps none of the
// window system's libraries (SDL alone brings in some fifty).
#pragma once

#include <SDL2/SDL.h>

namespace quorlane {

// The SDL calls that the window makes, found in the loaded library.
struct SdlLibrary {
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_Init) Init = nullptr;
  decltype(&SDL_Quit) Quit = nullptr;
  decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
  decltype(&SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&SDL_ShowWindow) ShowWindow = nullptr;
  decltype(&SDL_CreateRenderer) CreateRenderer = nullptr;
  decltype(&SDL_CreateTexture) CreateTexture = nullptr;
  decltype(&SDL_StopTextInput) StopTextInput = nullptr;
  decltype(&SDL_PollEvent) PollEvent = nullptr;
  decltype(&SDL_UpdateTexture) UpdateTexture = nullptr;
  decltype(&SDL_GetRendererOutputSize) GetRendererOutputSize = nullptr;
  decltype(&SDL_SetRenderDrawColor) SetRenderDrawColor = nullptr;
  decltype(&SDL_RenderClear) RenderClear = nullptr;
  decltype(&SDL_RenderCopy) RenderCopy = nullptr;
  decltype(&SDL_RenderPresent) RenderPresent = nullptr;
  decltype(&SDL_DestroyTexture) DestroyTexture = nullptr;
  decltype(&SDL_DestroyRenderer) DestroyRenderer = nullptr;
  decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&SDL_SetWindowTitle) SetWindowTitle = nullptr;
  decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
  decltype(&SDL_GetRendererInfo) GetRendererInfo = nullptr;
  decltype(&SDL_GetWindowDisplayIndex) GetWindowDisplayIndex = nullptr;
  decltype(&SDL_GetCurrentDisplayMode) GetCurrentDisplayMode = nullptr;
};

// Loads SDL2's shared library the first time and finds every call; null when the library or
// one of its calls is missing (then there is no window). The library stays loaded.
const SdlLibrary* load_sdl_library() noexcept;

}  // namespace quorlane
