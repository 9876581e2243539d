// The names of an SDL renderer's flags, each bit against SDL's own constant.
#include "platform/display/window_facts.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace quorlane {
namespace {

TEST(WindowFactsTest, NamesTheRenderersFlags) {
  EXPECT_EQ(renderer_flag_names(0), "none");
  EXPECT_EQ(renderer_flag_names(SDL_RENDERER_SOFTWARE), "software");
  EXPECT_EQ(renderer_flag_names(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC),
            "accelerated, present_vsync");
  EXPECT_EQ(renderer_flag_names(SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE | 0x100),
            "software, target_texture");
}

}  // namespace
}  // namespace quorlane
