// The terminal display inside GNU screen with its defaults, for real: screen in a tmux pane,
// the built program run from screen's shell, what screen then shows read with capture-pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/exit_status.h"
#include "support/pane_run.h"
#include "support/patience.h"
#include "support/process_helpers.h"
#include "support/screen_sessions.h"
#include "support/tmux_session.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;

constexpr auto workload_timeout = 600s;

std::vector<std::string> lines_of(const std::string& capture) {
  std::vector<std::string> lines;
  std::istringstream text(capture);
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

// With "altscreen off", screen keeps one screen: the alternate screen's sequences change
// nothing, and what the display drew would stay. The display clears it before it leaves, so
// that after the key the picture, the text rows and the status row are gone, and the result
// line kept for the end stands whole at the start of a line of its own.
TEST(GnuScreenTest, ThePictureGoesAndTheResultLineStandsWholeOnALineOfItsOwn) {
  const testing::ScreenSessions screens;
  const testing::TmuxSession session(100, 40);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(screens.start_in(session)) << session.capture();
  std::optional<testing::PaneRun> run;
  const std::string report = testing::temporary_path("screen.json");
  run.emplace(session, "env -u COLORTERM", "--display=terminal --report=" + report);
  ASSERT_TRUE(session.wait_for_text("press a key to end", workload_timeout)) << session.capture();
  // The picture is there while the final wait lasts: half blocks, and the banner under it.
  const std::string during = session.capture();
  ASSERT_NE(during.find("\u2580"), std::string::npos) << during;
  ASSERT_NE(during.find("Quorlane [Advanced] [ZR]"), std::string::npos) << during;

  session.type("x");
  ASSERT_TRUE(run->wait_for_exit(testing::patience)) << session.capture();
  const std::string after = session.capture();
  EXPECT_NE(after.find(testing::shown_exit(ExitStatus::complete)), std::string::npos) << after;
  EXPECT_EQ(after.find("\u2580"), std::string::npos) << "the picture stayed:\n" << after;
  EXPECT_EQ(after.find("Quorlane [Advanced] [ZR]"), std::string::npos) << after;
  EXPECT_EQ(after.find("press a key to end"), std::string::npos) << after;
  const std::vector<std::string> lines = lines_of(after);
  const auto result = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("esult: ") != std::string::npos;
  });
  ASSERT_NE(result, lines.end()) << after;
  // "Result:  1.62890625 (monotonic clock: 1.633 s)", from its first column to its end.
  EXPECT_TRUE(result->starts_with("Result: ") && result->ends_with(" s)") &&
              result->find(" (monotonic clock: ") != std::string::npos)
      << "the result line is not whole:\n"
      << after;

  // The report names screen from what it puts in the environment of its shell, asking it
  // nothing: screen tells no program inside it its version.
  const nlohmann::json facts =
      nlohmann::json::parse(testing::read_file(report)).at("run").at("display_facts");
  std::filesystem::remove(report);
  EXPECT_EQ(facts.at("multiplexer"), (nlohmann::json{{"value", "GNU screen"}, {"source", "STY"}}));
  EXPECT_EQ(facts.at("terminal").at("source"), "TERM");
  EXPECT_TRUE(facts.at("terminal").at("value").get<std::string>().starts_with("screen"))
      << facts.dump();
}

}  // namespace
}  // namespace quorlane
