// A real terminal for the tests: a tmux server of the test's own with one pane running bash.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace quorlane::testing {

class TmuxSession {
 public:
  // Starts a detached session of `columns` x `rows` whose pane runs a plain bash.
  TmuxSession(int columns, int rows);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // Types `text` literally, then Enter if asked.
  void type(const std::string& text, bool enter = false) const;
  // Sends one key by its tmux name ("Enter", "C-c", "x").
  void key(const std::string& name) const;
  // The pane's visible text (with colour escapes if asked).
  std::string capture(bool with_escapes = false) const;
  // A tmux format evaluated for the pane, e.g. "#{alternate_on}".
  std::string pane_format(const std::string& format) const;

  // Polls the pane's text until `done` holds or `timeout` passes; false on a timeout.
  bool wait_for(const std::function<bool(const std::string&)>& done,
                std::chrono::milliseconds timeout) const;
  bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout) const;

 private:
  std::string tmux(const std::string& arguments) const;

  std::string socket_;
  bool started_ = false;
};

}  // namespace quorlane::testing
