// A fixture that brings up the 256-colour screen in memory, as the program has it after its
// mode switch and first clear.
#pragma once

#include <gtest/gtest.h>

#include "benchmark/workload.h"
#include "graphics/screen.h"
#include "lifecycle/program.h"
#include "platform/arithmetic.h"
#include "platform/video.h"

namespace quorlane::testing {

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    reset_program_variables();
    reset_screen_state();
    // As from a test runner: no one at the keyboard to answer an error prompt.
    startup_state = StartupState{.input_redirected = true, .output_redirected = true};
    set_screen_mode(13);
    clear_screen();
  }
  void TearDown() override { mask_arithmetic_traps(); }

  static std::uint8_t pixel(int x, int y) {
    return load_video_byte(static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x));
  }
};

}  // namespace quorlane::testing
