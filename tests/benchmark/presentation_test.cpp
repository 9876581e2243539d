// The banner, progress and result lines and the clock readings around the workload.
#include "benchmark/presentation.h"

#include <gtest/gtest.h>

#include "benchmark/workload.h"
#include "support/fake_platform.h"
#include "support/text_fixture.h"

namespace quorlane {
namespace {

class PresentationTest : public testing::TextFixture {
 protected:
  // The order matters: show_banner takes the first reading as the start, show_result the second as
  // the end.
  void set_readings(host::TimeOfDay start, host::TimeOfDay end) {
    fake_platform::set_times_of_day({start, end});
  }
};

TEST_F(PresentationTest, BannerInColourTwoThenEverythingInFifteen) {
  set_readings({10, 0, 0, 55}, {10, 0, 12, 89});
  show_banner();
  EXPECT_EQ(row_text(1, 2, 24), title_line);
  EXPECT_EQ(row_text(2, 2, 20), credit_line);
  EXPECT_EQ(row_text(3, 2, 28), notice_line);
  EXPECT_EQ(text_cursor.row, 4);
  EXPECT_EQ(text_cursor.column, 1);
  EXPECT_EQ(screen_state.foreground, 15);
  // Single precision steps by 1/256 s at this size, so 36000.55 becomes 36000 + 141/256.
  EXPECT_EQ(program_variables.start_time, 36000.55078125);
  show_progress(1);
  // The figure is 2500 less the argument: 1 gives 2499, 1500 gives 1000.
  EXPECT_EQ(row_text(4, 15, 16), "Progress:  2499 ");
  show_progress(1500);
  EXPECT_EQ(row_text(4, 15, 16), "Progress:  1000 ");
  EXPECT_EQ(text_cursor.row, 5);
  show_result();
  EXPECT_EQ(program_variables.end_time, 36012.890625);
  // The result overwrites the progress text on row 4, although the cursor had moved on to row 5.
  EXPECT_EQ(row_text(4, 15, 21), "Result:  12.33984375 ");
}

TEST_F(PresentationTest, RedirectedResultAcrossMidnight) {
  redirect_to_string();
  // No day is added across midnight: 10 - 86390 gives -86380.
  set_readings({23, 59, 50, 0}, {0, 0, 10, 0});
  show_banner();
  show_progress(1);
  show_result();
  // Redirected, progress and result take separate lines, and the minus sign replaces a positive
  // number's leading space.
  EXPECT_EQ(captured(), std::string(title_line) + "\r\n" + std::string(credit_line) + "\r\n" +
                            std::string(notice_line) +
                            "\r\nProgress:  2499 \r\nResult: -86380 \r\n");
}

}  // namespace
}  // namespace quorlane
