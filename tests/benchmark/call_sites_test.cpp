// The call sites of the benchmark's sequence: each keeps the address it has, and the mode
// switch's is the one that a display without the 256-colour screen reports.
#include "benchmark/call_sites.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "benchmark/workload.h"
#include "machine/exit_status.h"
#include "support/fake_platform.h"
#include "support/process_helpers.h"
#include "support/screen_fixture.h"

namespace quorlane {
namespace {

struct PinnedSite {
  std::string_view name;
  CallSite site;
};

template <std::size_t site_count, std::size_t pinned_count>
void expect_pinned(const CallSiteTable<site_count>& table,
                   const PinnedSite (&pinned)[pinned_count]) {
  ASSERT_EQ(table.size(), pinned_count) << "a site without its pinned address, or one too many";
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table.name(i), pinned[i].name);
    EXPECT_EQ(table.site(i), pinned[i].site) << table.name(i);
  }
}

// Worked out apart from the code (32-bit FNV-1a of the names, folded). A failure here means an
// address that error reports have given is now another one.
TEST(CallSitesTest, EverySiteOfTheSequenceKeepsItsAddress) {
  expect_pinned(workload_call_sites, {
                                         {"set_screen_mode", {0x1E9E, 0x2420}},
                                         {"clear_screen", {0x1E9E, 0xB195}},
                                         {"pick_viewport", {0x1E9E, 0x5A91}},
                                         {"round_to_int16 left", {0x1E9E, 0xA950}},
                                         {"round_to_int16 top", {0x1E9E, 0x7637}},
                                         {"round_to_int16 right", {0x1E9E, 0x6702}},
                                         {"round_to_int16 bottom", {0x1E9E, 0xA6EA}},
                                         {"set_viewport", {0x1E9E, 0x9364}},
                                         {"scatter_points", {0x1E9E, 0x9E63}},
                                     });
  expect_pinned(presentation_call_sites, {
                                             {"set_colour banner", {0x13F5, 0x7D5B}},
                                             {"set_colour text", {0x13F5, 0x2D17}},
                                             {"locate_cursor progress", {0x13F5, 0x1FFB}},
                                             {"locate_cursor result", {0x13F5, 0x6B1B}},
                                         });
}

class ModeSwitchDeathTest : public testing::ScreenFixture {};

TEST_F(ModeSwitchDeathTest, ADisplayWithoutTheScreenIsError5AtTheModeSwitch) {
  reset_machine();
  fake_platform::set_display_available(false);
  const std::string path = testing::temporary_path("mode-switch");
  EXPECT_EXIT(
      {
        testing::redirect_standard_output(path);
        run_benchmark();
      },
      ::testing::ExitedWithCode(ExitStatus::error_report.code()), "");
  EXPECT_EQ(testing::read_file(path),
            "\r\nIllegal function call in module MORVEL3  at address 1E9E:2420\r\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace quorlane
