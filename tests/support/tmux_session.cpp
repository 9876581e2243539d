// tmux driven through its command line.
#include "support/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/patience.h"
#include "support/process_helpers.h"

namespace quorlane::testing {

TmuxSession::TmuxSession(int columns, int rows) {
  // A server of its own for every session, named by a count: a fixture made again at the same
  // address would otherwise find the name of a server that is still ending, and start in it.
  static std::atomic<int> sessions_made{0};
  socket_ = "quorlane-test-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions_made);
  // A plain shell with a known prompt; the sanitizers' settings of the test run go along, so
  // that a program started in the pane is checked as the test itself is.
  std::string environment = "PATH=/usr/bin:/bin TERM=xterm-256color HOME=/tmp PS1='$ '";
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      environment += std::string(" ") + name + "=" + shell_quote(value);
    }
  }
  const std::string shell = "env -i " + environment + " bash --norc --noprofile";
  tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " " + shell_quote(shell));
  started_ = wait_for_text("$", patience);
  tmux("set-option -g status off");
}

TmuxSession::~TmuxSession() {
  tmux("kill-server");
}

std::string TmuxSession::tmux(const std::string& arguments) const {
  // With the error text dropped, a failed command looks the same as one that printed nothing. The
  // arguments pass through bash, so callers quote whatever may hold special characters.
  return shell_output("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::type(const std::string& text, bool enter) const {
  // With -l the text is typed letter by letter; without it, a text such as "Enter" would be taken
  // as the name of a key. The real Enter therefore goes separately through key.
  tmux("send-keys -l " + shell_quote(text));
  if (enter) key("Enter");
}

void TmuxSession::key(const std::string& name) const {
  tmux("send-keys " + shell_quote(name));
}

std::string TmuxSession::capture(bool with_escapes) const {
  return tmux(std::string("capture-pane -p") + (with_escapes ? " -e" : ""));
}

std::string TmuxSession::pane_format(const std::string& format) const {
  std::string value = tmux("display-message -p " + shell_quote(format));
  // tmux ends its answer with a line end, which would spoil a comparison with a plain value such
  // as "1".
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
    value.pop_back();
  return value;
}

bool TmuxSession::wait_for(const std::function<bool(const std::string&)>& done,
                           std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done(capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look after the deadline catches a change made during the final sleep, and gives a
  // timeout of zero one check.
  return done(capture());
}

bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) const {
  return wait_for([&](const std::string& screen) { return screen.find(text) != std::string::npos; },
                  timeout);
}

}  // namespace quorlane::testing
