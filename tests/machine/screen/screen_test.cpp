// The graphics screen: mode switch, clearing, colour, viewport and point plotting.
#include "machine/screen/screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "machine/exit_status.h"
#include "machine/screen/text_state.h"
#include "support/screen_fixture.h"
#include "support/test_call_site.h"

namespace quorlane {
namespace {

using testing::ScreenFixture;

// The alias gives the exit tests the same fixture under a suite name ending in DeathTest, which
// GoogleTest runs ahead of the other suites. Tests here that plot without switching modes rely on
// the fixture having already entered mode 13, since plotting is refused before that.
class ScreenTest : public ScreenFixture {};
using ScreenDeathTest = ScreenTest;

TEST_F(ScreenTest, ModeSwitchResetsTheScreen) {
  store_video_byte(1234, 9);
  reset_screen_state();
  // The cursor starts away from home so that the row and column checks below prove the switch
  // moved it.
  text_cursor = {7, 9};
  set_screen_mode(13, testing::test_call_site);
  EXPECT_EQ(screen_state.mode, 13);
  EXPECT_EQ(screen_state.width, 320);
  EXPECT_EQ(screen_state.height, 200);
  EXPECT_EQ(screen_state.text_columns, 40);
  EXPECT_EQ(screen_state.text_rows, 25);
  EXPECT_EQ(screen_state.foreground, 15);
  EXPECT_EQ(screen_state.background, 0);
  EXPECT_EQ(screen_state.viewport.left, 0);
  EXPECT_EQ(screen_state.viewport.top, 0);
  EXPECT_EQ(screen_state.viewport.right, 319);
  EXPECT_EQ(screen_state.viewport.bottom, 199);
  EXPECT_FALSE(screen_state.viewport.user_defined);
  EXPECT_EQ(text_cursor.row, 1);
  EXPECT_EQ(text_cursor.column, 1);
  EXPECT_EQ(text_window.first_row, 1);
  // The text window stops at row 24 although the screen has 25 text rows, so the bottom row lies
  // outside it.
  EXPECT_EQ(text_window.last_row, 24);
  EXPECT_EQ(palette, default_palette);
  for (std::size_t i = 0; i < video_size; ++i)
    ASSERT_EQ(load_video_byte(i), 0) << i;
  for (std::size_t i = 0; i < dac_table_size; ++i) {
    ASSERT_EQ(dac_registers[i].load(), dac_table_of(default_palette)[i]);
  }
}

TEST_F(ScreenTest, SecondModeSwitchChangesNothing) {
  plot_point(10, 20, 77, testing::test_call_site);
  set_colour(3, testing::test_call_site);
  set_viewport(5, 5, 50, 50, testing::test_call_site);
  // Selecting the mode already in force must not repeat the reset: the pixel, colour and viewport
  // set above have to survive.
  set_screen_mode(13, testing::test_call_site);
  EXPECT_EQ(pixel(10, 20), 77);
  EXPECT_EQ(screen_state.foreground, 3);
  EXPECT_TRUE(screen_state.viewport.user_defined);
}

TEST_F(ScreenTest, ClearWithoutViewportBlanksAllAndHomesTheCursor) {
  plot_point(0, 0, 1, testing::test_call_site);
  plot_point(319, 199, 2, testing::test_call_site);
  text_cursor = {12, 30};
  clear_screen(testing::test_call_site);
  EXPECT_EQ(pixel(0, 0), 0);
  EXPECT_EQ(pixel(319, 199), 0);
  EXPECT_EQ(text_cursor.row, 1);
  EXPECT_EQ(text_cursor.column, 1);
}

TEST_F(ScreenTest, ClearWithViewportBlanksOnlyItAndLeavesTheCursor) {
  // A fill of 5 makes pixels that were left alone distinguishable from cleared ones, which read 0.
  for (int x = 0; x < 320; ++x) {
    for (int y = 0; y < 200; ++y)
      store_video_byte(static_cast<std::size_t>(y) * 320 + x, 5);
  }
  text_cursor = {12, 30};
  set_viewport(203, 160, 255, 176, testing::test_call_site);
  clear_screen(testing::test_call_site);
  // Both corners belong to the viewport, so the cleared block is 53 x 17 pixels; the four checks
  // after these look one pixel beyond each edge.
  EXPECT_EQ(pixel(203, 160), 0);
  EXPECT_EQ(pixel(255, 176), 0);
  EXPECT_EQ(pixel(202, 160), 5);
  EXPECT_EQ(pixel(256, 176), 5);
  EXPECT_EQ(pixel(203, 159), 5);
  EXPECT_EQ(pixel(255, 177), 5);
  EXPECT_EQ(text_cursor.row, 12);
  EXPECT_EQ(text_cursor.column, 30);
  EXPECT_EQ(screen_state.foreground, 15);
}

TEST_F(ScreenTest, SetColourAcceptsTheWholeRange) {
  for (std::int16_t c : {0, 2, 15, 255}) {
    set_colour(c, testing::test_call_site);
    EXPECT_EQ(screen_state.foreground, c);
  }
}

TEST_F(ScreenDeathTest, SetColourRefusesOutOfRange) {
  // 256 is the first value past the range. set_colour raises an error for it, whereas plot_point
  // keeps only the low eight bits of the same colour.
  for (std::int16_t c : {256, -1, 32767}) {
    EXPECT_EXIT(set_colour(c, testing::test_call_site),
                ::testing::ExitedWithCode(ExitStatus::error_report.code()), "")
        << c;
  }
}

TEST_F(ScreenTest, ViewportCornersInEitherOrder) {
  // The corners arrive bottom-right first here and top-left first in the second call; both must be
  // stored as the same ordered rectangle.
  set_viewport(255, 176, 203, 160, testing::test_call_site);
  const GraphicsViewport first = screen_state.viewport;
  set_viewport(203, 160, 255, 176, testing::test_call_site);
  const GraphicsViewport second = screen_state.viewport;
  for (const GraphicsViewport& v : {first, second}) {
    EXPECT_EQ(v.left, 203);
    EXPECT_EQ(v.top, 160);
    EXPECT_EQ(v.right, 255);
    EXPECT_EQ(v.bottom, 176);
    EXPECT_TRUE(v.user_defined);
  }
  // These are the largest corners accepted; one more in either direction, 320 or 200, is an error.
  set_viewport(0, 0, 319, 199, testing::test_call_site);
  EXPECT_EQ(screen_state.viewport.right, 319);
  EXPECT_EQ(screen_state.viewport.bottom, 199);
}

TEST_F(ScreenDeathTest, ViewportRefusesBadCorners) {
  struct Case {
    std::int16_t x1, y1, x2, y2;
  };
  // The first two cases share an x or a y, so a viewport must span at least two columns and two
  // rows. The other four each step one pixel past a different screen edge.
  constexpr Case cases[] = {{10, 10, 10, 20}, {10, 10, 20, 10},  {0, 0, 320, 199},
                            {0, 0, 319, 200}, {-1, 0, 100, 100}, {0, -1, 100, 100}};
  for (const Case& c : cases) {
    // EXPECT_EXIT runs its statement in a child process, so a refused call leaves this process and
    // its screen state as they were for the next case.
    EXPECT_EXIT(set_viewport(c.x1, c.y1, c.x2, c.y2, testing::test_call_site),
                ::testing::ExitedWithCode(ExitStatus::error_report.code()), "")
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(ScreenDeathTest, ADisplayThatCannotComeUpIsError5WithNothingChanged) {
  reset_screen_state();
  // The marker pixel shows whether the failed switch cleared the screen: 9 must still be there
  // when the error is reported.
  store_video_byte(0, 9);
  fake_platform::reset();
  fake_platform::set_display_available(false);
  // The report finds the screen as start-up left it.
  fake_platform::set_error_report_hook([] {
    // The child's memory cannot be inspected from the test, so the hook prints the state to
    // stderr, the stream that EXPECT_EXIT matches against its pattern.
    std::fprintf(stderr, "mode %d, pixel %d, bring-ups %d\n", screen_state.mode, pixel(0, 0),
                 fake_platform::display_bring_ups());
  });
  // Mode 0 and pixel 9 mean the display is brought up before any state is altered, and the count
  // of 1 means that the bring-up was tried once.
  EXPECT_EXIT(set_screen_mode(13, testing::test_call_site),
              ::testing::ExitedWithCode(ExitStatus::error_report.code()),
              "^mode 0, pixel 9, bring-ups 1\n$");
}

TEST_F(ScreenDeathTest, ViewportAndPointRefusedBeforeTheModeSwitch) {
  // This undoes the fixture's mode switch, so both calls below meet a screen that is not yet in
  // graphics mode.
  reset_screen_state();
  EXPECT_EXIT(set_viewport(1, 1, 5, 5, testing::test_call_site),
              ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
  EXPECT_EXIT(plot_point(1, 1, 1, testing::test_call_site),
              ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
}

TEST_F(ScreenTest, PointStoresTheLowEightBitsOfTheColour) {
  struct Case {
    std::int16_t colour;
    std::uint8_t stored;
  };
  // For example, 999 = 3 x 256 + 231 stores 231, and -1 has all bits set and stores 255.
  constexpr Case cases[] = {{256, 0}, {257, 1}, {511, 255}, {999, 231}, {-1, 255}, {42, 42}};
  for (const Case& c : cases) {
    // Starting from 99 proves that a point was written even when the stored value is 0, as for
    // colour 256.
    store_video_byte(0, 99);
    plot_point(0, 0, c.colour, testing::test_call_site);
    EXPECT_EQ(pixel(0, 0), c.stored) << c.colour;
  }
  // The colour passed to plot_point serves that point alone and does not become the foreground.
  EXPECT_EQ(screen_state.foreground, 15);
}

TEST_F(ScreenTest, PointCoordinatesRoundHalfToEven) {
  struct Case {
    float coordinate;
    int column;
  };
  constexpr Case cases[] = {{99.5f, 100}, {98.5f, 98}, {0.5f, 0}, {1.5f, 2}, {2.49f, 2}};
  for (const Case& c : cases) {
    plot_point(c.coordinate, 7, 33, testing::test_call_site);
    EXPECT_EQ(pixel(c.column, 7), 33) << c.coordinate;
    // Erasing the point keeps cases apart: 1.5 and 2.49 both land in column 2, so a leftover 33
    // would let the later one pass without plotting.
    store_video_byte(7 * 320 + static_cast<std::size_t>(c.column), 0);
  }
}

TEST_F(ScreenTest, PointIsClippedToTheViewport) {
  // Coordinates are relative to the viewport's top-left corner, so (52, 16) lands on (203 + 52,
  // 160 + 16) = (255, 176).
  set_viewport(203, 160, 255, 176, testing::test_call_site);
  plot_point(59.284198760986328125f, 70.22901153564453125f, 9,
             testing::test_call_site);             // lands on (262, 230)
  plot_point(52, 16, 9, testing::test_call_site);  // bottom-right corner
  plot_point(53, 16, 9, testing::test_call_site);  // one column outside
  plot_point(0, 0, 8, testing::test_call_site);    // top-left corner
  // This lands on (202, 160), which is on the screen but outside the viewport, so it must be
  // dropped without an error.
  plot_point(-1, 0, 8, testing::test_call_site);
  plot_point(0, -1, 8, testing::test_call_site);
  EXPECT_EQ(pixel(255, 176), 9);
  EXPECT_EQ(pixel(256, 176), 0);
  EXPECT_EQ(pixel(203, 160), 8);
  EXPECT_EQ(pixel(202, 160), 0);
  EXPECT_EQ(pixel(203, 159), 0);
  for (std::size_t i = 0; i < video_size; ++i) {
    // Only the two corner points may have left ink; scanning the whole buffer also catches a
    // clipped point that was stored somewhere else.
    if (i != 176 * 320 + 255 && i != 160 * 320 + 203) {
      ASSERT_EQ(load_video_byte(i), 0) << i;
    }
  }
}

TEST_F(ScreenDeathTest, PointOverflowRaisesError6) {
  // A left edge of 1 is enough to push the largest 16-bit column over the limit in the second case
  // below.
  set_viewport(1, 0, 300, 100, testing::test_call_site);
  // The tie rounds to 32768, which does not fit 16 bits. Such a coordinate is an error, unlike one
  // that fits but falls outside the viewport.
  EXPECT_EXIT(plot_point(32767.5f, 0, 1, testing::test_call_site),
              ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
  // 32767 itself fits 16 bits, but adding the left edge gives 32768, so the sum is range-checked
  // as well.
  EXPECT_EXIT(plot_point(32767.0f, 0, 1, testing::test_call_site),
              ::testing::ExitedWithCode(ExitStatus::error_report.code()),
              "");  // + left 1
  // NaN is given as the y coordinate, so the vertical path is checked too.
  EXPECT_EXIT(plot_point(0, std::numeric_limits<float>::quiet_NaN(), 1, testing::test_call_site),
              ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
  EXPECT_EXIT(plot_point(-std::numeric_limits<float>::infinity(), 0, 1, testing::test_call_site),
              ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
}

}  // namespace
}  // namespace quorlane
