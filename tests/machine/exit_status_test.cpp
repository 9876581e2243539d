// The statuses the program ends with: each read back from its number, and each in the manual
// page under its number.
#include "machine/exit_status.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

TEST(ExitStatusTest, ANumberReadsBackAsTheStatusThatEndsWithIt) {
  for (const ExitStatus status : named_exit_statuses)
    EXPECT_EQ(ExitStatus::of_code(status.code()), status) << status.code();
  EXPECT_EQ(ExitStatus::of_code(130), ExitStatus::interrupted);
  EXPECT_EQ(ExitStatus::of_code(143), ExitStatus::ended_by(SIGTERM));
  EXPECT_EQ(ExitStatus::of_code(192), ExitStatus::ended_by(64));
  for (const int never : {-1, 3, 42, 128, 193, 254, 256})
    EXPECT_EQ(ExitStatus::of_code(never), std::nullopt) << never;
}

// The manual's list, each entry a number in bold on a line of its own: the named statuses,
// Ctrl-C's, and 128 + n for the signals.
TEST(ExitStatusTest, TheManualPageListsEveryStatusUnderItsNumber) {
  const std::string manual = testing::read_file(QUORLANE_SOURCE_DIR "/doc/quorlane.1.scd");
  const std::size_t begin = manual.find("\n# EXIT STATUS\n");
  ASSERT_NE(begin, std::string::npos);
  const std::string section = manual.substr(begin + 1, manual.find("\n# ", begin + 1) - begin);
  std::set<std::string> listed;
  const std::regex entry(R"(\n\*(\d+)\*( \+ _n_)?\n)");
  for (std::sregex_iterator it(section.begin(), section.end(), entry), end; it != end; ++it)
    listed.insert((*it)[1].str() + (*it)[2].str());

  std::set<std::string> statuses = {std::to_string(ExitStatus::interrupted.code()), "128 + _n_"};
  for (const ExitStatus status : named_exit_statuses)
    statuses.insert(std::to_string(status.code()));
  EXPECT_EQ(listed, statuses);
}

}  // namespace
}  // namespace quorlane
