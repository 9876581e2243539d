// Watching a run with waitpid(WNOHANG).
#include "support/watched_program.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

namespace quorlane::testing {

// Starts a quorlane run and follows it by polling, without blocking on it. running() is where the
// end is noticed: it reaps the child and keeps its exit status for exit_status(). wait_for_end()
// repeats that check, and the destructor uses it to kill a run still going before removing its
// output files.
WatchedProgram::WatchedProgram(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::vector<int>& closed)
    : program_(start_quorlane(arguments, environment, closed)) {}

WatchedProgram::~WatchedProgram() {
  if (running()) {
    ::kill(program_.pid, SIGKILL);
    ::waitpid(program_.pid, nullptr, 0);
  }
  std::filesystem::remove(program_.output_path);
  std::filesystem::remove(program_.error_path);
}

bool WatchedProgram::running() {
  if (ended_) return false;
  int status = 0;
  if (::waitpid(program_.pid, &status, WNOHANG) != program_.pid) return true;
  ended_ = true;
  // A run ended by a signal is reported as a shell would: SIGKILL, 9, gives 137.
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::uintmax_t WatchedProgram::output_size() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(program_.output_path, error);
  return error ? 0 : size;
}

bool WatchedProgram::wait_for_end(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace quorlane::testing
