// A fixture for text on the 256-colour screen, on the screen or redirected to a string.
#pragma once

#include <string>
#include <vector>

#include "machine/lifecycle/program.h"
#include "machine/screen/text_state.h"
#include "machine/text/font.h"
#include "machine/text/standard_output.h"
#include "machine/text/text_output.h"
#include "support/frame_text.h"
#include "support/screen_fixture.h"

namespace quorlane::testing {

class TextFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    startup_state.output_redirected = false;
    redirect_column = 1;
  }
  void TearDown() override {
    // What a test left in the output buffer goes to its own capture, never into the next
    // test's.
    flush_output();
    fake_platform::capture_output(nullptr);
    startup_state.output_redirected = false;
    ScreenFixture::TearDown();
  }

  void redirect_to_string() {
    startup_state.output_redirected = true;
    fake_platform::capture_output(&captured_);
  }

  // Whether the cell at (row, column) shows the glyph of `code` in `colour` (ink) on colour 0.
  static bool cell_shows(int row, int column, char code, std::uint8_t colour) {
    const auto& rows = glyph_rows(static_cast<std::uint8_t>(code));
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = (rows[y] & (0x80 >> x)) != 0;
        if (pixel(8 * (column - 1) + x, 8 * (row - 1) + y) != (ink ? colour : 0)) return false;
      }
    }
    return true;
  }

  // The text of a row, read back from its cells as the terminal display reads them.
  static std::string row_text(int row, std::uint8_t colour, int columns = 40) {
    std::vector<std::uint8_t> frame(video_size);
    for (std::size_t i = 0; i < video_size; ++i)
      frame[i] = load_video_byte(i);
    return frame_text_row(frame, row, columns, colour);
  }

  // What went to standard output so far, the buffer flushed first.
  const std::string& captured() {
    flush_output();
    return captured_;
  }

  std::string captured_;
};

}  // namespace quorlane::testing
