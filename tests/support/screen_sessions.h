// GNU screen inside a test's tmux pane: its sessions in a socket folder of their own, started
// with screen's defaults alone, and ended by their process ids.
#pragma once

#include <string>

#include "support/tmux_session.h"

namespace quorlane::testing {

class ScreenSessions {
 public:
  ScreenSessions();
  // Ends every session that was started in the folder (SIGTERM to its process id).
  ~ScreenSessions();
  ScreenSessions(const ScreenSessions&) = delete;
  ScreenSessions& operator=(const ScreenSessions&) = delete;

  // Types, at the shell of `pane`, the line that replaces it with GNU screen (as under a plain
  // xterm, TERM=xterm, so that screen sets TERM=screen inside), read no screenrc and so keep
  // every default ("altscreen off" among them); then waits until screen has taken the pane over.
  // False if it does not within seconds, or the socket folder could not be made.
  bool start_in(const TmuxSession& pane) const;

 private:
  std::string folder_;
};

}  // namespace quorlane::testing
