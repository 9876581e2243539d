// A run in a tmux pane and the check that it gave the terminal back.
#include "support/pane_run.h"

#include <filesystem>

#include "support/process_helpers.h"

namespace quorlane::testing {

PaneRun::PaneRun(const TmuxSession& session, const std::string& environment,
                 const std::string& arguments)
    : session_(session),
      before_(temporary_path("stty-before")),
      after_(temporary_path("stty-after")) {
  // "exit""=" so that the typed command line itself never reads "exit=".
  session_.type("stty -g > " + before_ + "; " + environment + " " + shell_quote(QUORLANE_BINARY) +
                    " " + arguments + "; echo \"exit\"\"=$?\"; stty -g > " + after_,
                true);
}

PaneRun::~PaneRun() {
  std::filesystem::remove(before_);
  std::filesystem::remove(after_);
}

bool PaneRun::wait_for_exit(std::chrono::milliseconds timeout) const {
  return session_.wait_for_text("exit=", timeout);
}

::testing::AssertionResult PaneRun::terminal_as_found() const {
  const bool recorded = session_.wait_for(
      [&](const std::string&) {
        return std::filesystem::exists(after_) && !read_file(after_).empty();
      },
      std::chrono::seconds(5));
  if (!recorded) return ::testing::AssertionFailure() << "no settings recorded after the run";
  const std::string before = read_file(before_), after = read_file(after_);
  if (after != before) {
    return ::testing::AssertionFailure() << "settings before: " << before << "after: " << after;
  }
  if (session_.pane_format("#{alternate_on}") != "0") {
    return ::testing::AssertionFailure() << "still on the alternate screen";
  }
  if (session_.pane_format("#{cursor_flag}") != "1") {
    return ::testing::AssertionFailure() << "the cursor is hidden";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quorlane::testing
