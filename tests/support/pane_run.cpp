// A run in a tmux pane, its process id as the pane's subshell notes it, and the check that it
// gave the terminal back.
#include "support/pane_run.h"

#include <filesystem>

#include "support/patience.h"
#include "support/process_helpers.h"

namespace quorlane::testing {

PaneRun::PaneRun(const TmuxSession& session, const std::string& environment,
                 const std::string& arguments, Job job)
    : session_(session),
      before_(temporary_path("stty-before")),
      after_(temporary_path("stty-after")),
      pid_file_(temporary_path("pid")) {
  // A subshell notes its own process id and then becomes quorlane, which keeps it.
  const std::string run = "(echo $BASHPID > " + pid_file_ + "; exec " + environment + " " +
                          shell_quote(QUORLANE_BINARY) + " " + arguments + ")";
  // "exit""=" so that the typed command line itself never reads "exit=".
  session_.type("stty -g > " + before_ + "; " +
                    (job == Job::background ? run + " & wait $!" : run) +
                    "; echo \"exit\"\"=$?\"; stty -g > " + after_,
                true);
}

PaneRun::~PaneRun() {
  std::filesystem::remove(before_);
  std::filesystem::remove(after_);
  std::filesystem::remove(pid_file_);
}

bool PaneRun::wait_for_exit(std::chrono::milliseconds timeout) const {
  return session_.wait_for_text("exit=", timeout);
}

int PaneRun::pid() const {
  int pid = -1;
  session_.wait_for(
      [&](const std::string&) {
        const std::string text = read_file(pid_file_);
        if (text.empty() || text.back() != '\n') return false;
        pid = std::stoi(text);
        return true;
      },
      patience);
  return pid;
}

std::string PaneRun::settings_before() const {
  std::string settings;
  session_.wait_for(
      [&](const std::string&) {
        settings = read_file(before_);
        return !settings.empty() && settings.back() == '\n';
      },
      patience);
  return settings;
}

::testing::AssertionResult PaneRun::terminal_as_found() const {
  const bool recorded = session_.wait_for(
      [&](const std::string&) {
        return std::filesystem::exists(after_) && !read_file(after_).empty();
      },
      patience);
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
