// quorlane run from the shell of a tmux pane, between two records of the terminal's settings.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/tmux_session.h"

namespace quorlane::testing {

class PaneRun {
 public:
  // In the foreground, as a command typed at the shell; or in the background, as a job that
  // the shell starts with & and then waits for.
  enum class Job { foreground, background };

  // Types, in the pane: the settings (stty -g) into a file, `environment` quorlane
  // `arguments`, its exit status as "exit=N", the settings into a second file. `arguments` may
  // end in redirections, which apply to quorlane.
  PaneRun(const TmuxSession& session, const std::string& environment, const std::string& arguments,
          Job job = Job::foreground);
  ~PaneRun();
  PaneRun(const PaneRun&) = delete;
  PaneRun& operator=(const PaneRun&) = delete;

  // Whether the exit status has been printed within `timeout`.
  bool wait_for_exit(std::chrono::milliseconds timeout) const;

  // The process id of the run, once it has started (-1 if it does not within seconds).
  int pid() const;

  // The settings (stty -g) that the shell recorded before the run, once it has (empty if it
  // does not within seconds).
  std::string settings_before() const;

  // After the end: the settings recorded after the run equal those before it, the pane is on
  // its normal screen and the cursor is shown.
  ::testing::AssertionResult terminal_as_found() const;

 private:
  const TmuxSession& session_;
  std::string before_;
  std::string after_;
  std::string pid_file_;
};

}  // namespace quorlane::testing
