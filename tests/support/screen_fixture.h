// A fixture that brings up the 256-colour screen in memory, as the program has it after its
// mode switch and first clear.
#pragma once

#include <gtest/gtest.h>

#include "benchmark/workload.h"
#include "machine/lifecycle/program.h"
#include "machine/screen/screen.h"
#include "machine/screen/video_memory.h"
#include "machine/text/standard_output.h"
#include "support/death_tests.h"
#include "support/fake_platform.h"

namespace quorlane::testing {

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::choose_death_test_style();
    fake_platform::reset();
    reset_machine();
    // As from a test runner: no one at the keyboard to answer an error prompt.
    startup_state = StartupState{.input_redirected = true, .output_redirected = true};
    set_screen_mode(13);
    clear_screen();
  }
  // What the test wrote and the buffer still holds goes out to its own transcript (or to
  // standard output), not into the next test's.
  void TearDown() override {
    flush_output();
    fake_platform::reset();
  }

  static std::uint8_t pixel(int x, int y) {
    return load_video_byte(static_cast<std::size_t>(y) * video_width + static_cast<std::size_t>(x));
  }
};

}  // namespace quorlane::testing
