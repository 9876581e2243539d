// quorlane run from the shell of a tmux pane, between two records of the terminal's settings.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/tmux_session.h"

namespace quorlane::testing {

class PaneRun {
 public:
  // Types, in the pane: the settings (stty -g) into a file, `environment` quorlane
  // `arguments`, its exit status as "exit=N", the settings into a second file.
  PaneRun(const TmuxSession& session, const std::string& environment, const std::string& arguments);
  ~PaneRun();
  PaneRun(const PaneRun&) = delete;
  PaneRun& operator=(const PaneRun&) = delete;

  // The process id of the quorlane that the pane's shell runs now, found among the shell's
  // descendants; -1 while there is none.
  int program_pid() const;

  // Whether the exit status has been printed within `timeout`.
  bool wait_for_exit(std::chrono::milliseconds timeout) const;

  // After the end: the settings recorded after the run equal those before it, the pane is on
  // its normal screen and the cursor is shown.
  ::testing::AssertionResult terminal_as_found() const;

 private:
  const TmuxSession& session_;
  std::string before_;
  std::string after_;
};

}  // namespace quorlane::testing
