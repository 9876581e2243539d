// What SDL tells of the window it opened: the video driver, the renderer and its flags, the
// display mode's size and refresh rate, each with the SDL call that told it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "benchmark/host_fact.h"

struct SDL_Window;
struct SDL_Renderer;

namespace quorlane {

struct SdlLibrary;

// The names of a renderer's SDL_RendererFlags, in the order of their bits, joined by ", "
// ("software, target_texture"); "none" for no flag.
std::string renderer_flag_names(std::uint32_t flags);

// video_driver, renderer, renderer_flags, display_mode ("1920 x 1080") and refresh_hz. On the
// display thread, once the window and its renderer are made.
std::vector<NamedFact> window_facts(const SdlLibrary& sdl, SDL_Window* window,
                                    SDL_Renderer* renderer);

}  // namespace quorlane
