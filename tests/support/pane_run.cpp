// A run in a tmux pane, its process found through /proc, and the check that it gave the
// terminal back.
#include "support/pane_run.h"

#include <deque>
#include <filesystem>
#include <sstream>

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

int PaneRun::program_pid() const {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical(QUORLANE_BINARY, error);
  if (program.empty()) return -1;
  std::deque<std::string> waiting{session_.pane_format("#{pane_pid}")};
  while (!waiting.empty()) {
    const std::string pid = waiting.front();
    waiting.pop_front();
    const std::filesystem::path process = "/proc/" + pid;
    if (std::filesystem::read_symlink(process / "exe", error) == program) return std::stoi(pid);
    std::istringstream children(read_file(process / "task" / pid / "children"));
    for (std::string child; children >> child;)
      waiting.push_back(child);
  }
  return -1;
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
