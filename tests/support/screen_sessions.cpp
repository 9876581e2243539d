// GNU screen's sessions of a test, found with screen -ls in their own socket folder.
#include "support/screen_sessions.h"

#include <signal.h>
#include <stdlib.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/patience.h"
#include "support/process_helpers.h"

namespace quorlane::testing {

using namespace std::chrono_literals;

ScreenSessions::ScreenSessions() {
  // Short, as a socket's path is at most 107 bytes, and for the owner alone (mkdtemp's 0700), as
  // screen refuses a socket folder that others may enter.
  std::string folder = (std::filesystem::temp_directory_path() / "quorlane-screen-XXXXXX").string();
  if (::mkdtemp(folder.data()) != nullptr) folder_ = folder;
}

ScreenSessions::~ScreenSessions() {
  if (folder_.empty()) return;
  // "12345.pts-3.host	(Detached)": the number is the session's process id.
  std::istringstream sessions(shell_output("SCREENDIR=" + folder_ + " screen -ls"));
  std::string line;
  while (std::getline(sessions, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start])))
      continue;
    const std::size_t dot = line.find('.', start);
    if (dot != std::string::npos) ::kill(std::stoi(line.substr(start, dot - start)), SIGTERM);
  }
  std::this_thread::sleep_for(200ms);
  std::filesystem::remove_all(folder_);
}

bool ScreenSessions::start_in(const TmuxSession& pane) const {
  if (folder_.empty()) return false;
  pane.type("export TERM=xterm SHELL=/bin/bash SCREENDIR=" + folder_ +
                " SYSSCREENRC=/dev/null; exec screen -U -q -c /dev/null",
            true);
  const bool started = pane.wait_for(
      [&](const std::string&) { return pane.pane_format("#{alternate_on}") == "1"; }, patience);
  // Its shell's prompt is yet to come.
  std::this_thread::sleep_for(500ms);
  return started;
}

}  // namespace quorlane::testing
