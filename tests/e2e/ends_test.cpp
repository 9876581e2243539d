// Every end of the built program and its exit status, and what an ending signal leaves:
// the transcript up to its last whole line, an end bounded when nobody reads the output, and
// SIGFPE from another process taken as the signal it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>

#include "machine/exit_status.h"
#include "support/patience.h"
#include "support/process_helpers.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;

constexpr auto start_allowance = 20s;  // a sanitizer's build on a slow machine
// The longest an ending signal may take, the program's own bound of 3 s and room for a
// loaded machine.
constexpr auto end_allowance = 3500ms;

// Each end that needs no display server, by its command (bash, with `q` the program), and
// the status it ends with. Closing a window (130) is the window's test.
TEST(EndsTest, EveryEndHasItsStatus) {
  struct Case {
    const char* name;
    std::string command;
    std::string status;
  };
  const Case cases[] = {
      {"a complete run", "q --display=none >/dev/null", "0"},
      {"an output file that fails after the run", "q --display=none --report=/dev/full >/dev/null",
       "1"},
      {"--help that cannot be written", "q --help >/dev/full", "1"},
      {"--version that cannot be written", "q --version >/dev/full", "1"},
      // A pipe whose reader has gone before the first write: SIGPIPE must not end the process.
      {"--help into a closed pipe", "q --help >&$closed_pipe", "1"},
      {"--version into a closed pipe", "q --version >&$closed_pipe", "1"},
      {"NO87 into a closed pipe", "NO87=x q --display=none >&$closed_pipe", "0"},
      {"a refused option", "q --scale=0", "2"},
      {"a run-time error report", "q --display=terminal >/dev/null", "255"},
  };
  // The shell inherits the pipe's end that writes; the end that reads is closed already.
  int closed_pipe[2];
  ASSERT_EQ(::pipe(closed_pipe), 0);
  ::close(closed_pipe[0]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string command = "closed_pipe=" + std::to_string(closed_pipe[1]) + "; q() { " +
                                testing::shell_quote(QUORLANE_BINARY) +
                                " \"$@\"; }; exec 2>/dev/null </dev/null; " + c.command +
                                "; echo $?";
    EXPECT_EQ(testing::shell_output(command), c.status + "\n");
  }
  ::close(closed_pipe[1]);
}

// Progress lines written show that the run is in its workload.
bool wait_for_output(testing::WatchedProgram& run, std::uintmax_t size) {
  const auto give_up_at = std::chrono::steady_clock::now() + start_allowance;
  while (run.output_size() < size) {
    if (!run.running() || std::chrono::steady_clock::now() >= give_up_at) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// SIGTERM mid-run: what the run had written to its buffer goes out up to its last whole
// line, and the status is the signal's.
TEST(EndsTest, EndingSignalWritesOutTheLastWholeLine) {
  testing::WatchedProgram run({"--display=none"});
  ASSERT_TRUE(wait_for_output(run, 200'000)) << run.standard_error();
  ::kill(run.pid(), SIGTERM);
  ASSERT_TRUE(run.wait_for_end(testing::patience));
  EXPECT_EQ(run.exit_status(), ExitStatus::ended_by(SIGTERM).code());
  const std::string output = run.standard_output();
  ASSERT_TRUE(output.ends_with("\r\n"))
      << ::testing::PrintToString(output.substr(output.size() - 40));
  // The last line is a progress line, whole.
  const std::size_t last = output.rfind("\r\n", output.size() - 3);
  const std::string line = output.substr(last + 2);
  EXPECT_TRUE(line.starts_with("Progress: ")) << line;
  EXPECT_EQ(line.size(), std::string("Progress:  2499 \r\n").size()) << line;
}

// A reader that takes nothing (the pipe is full, the run's write waits): SIGTERM still ends
// the run within the bound.
TEST(EndsTest, EndingSignalIsBoundedWhenNobodyReadsTheOutput) {
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_addclose(&actions, output[1]);
  std::string binary = QUORLANE_BINARY, display = "--display=none";
  char* argv[] = {binary.data(), display.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, QUORLANE_BINARY, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  // The run fills the pipe, then waits on it: once less room is left than a write may need,
  // it waits, or is about to.
  const int capacity = ::fcntl(output[0], F_GETPIPE_SZ);
  ASSERT_GT(capacity, PIPE_BUF);
  const auto give_up_at = std::chrono::steady_clock::now() + start_allowance;
  int queued = 0;
  while (::ioctl(output[0], FIONREAD, &queued) == 0 && queued <= capacity - PIPE_BUF &&
         std::chrono::steady_clock::now() < give_up_at) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_GT(queued, capacity - PIPE_BUF) << "the run did not fill the pipe";
  const auto sent = std::chrono::steady_clock::now();
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() - sent < 10s) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - sent, end_allowance);
  EXPECT_TRUE(WIFSIGNALED(status) || WIFEXITED(status));
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 143);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(output[0]);
}

// SIGFPE sent by another process is no arithmetic fault of the run: no error report, the
// signal's status.
TEST(EndsTest, SigfpeFromAnotherProcessIsASignal) {
  testing::WatchedProgram run({"--display=none"});
  ASSERT_TRUE(wait_for_output(run, 10'000)) << run.standard_error();
  ::kill(run.pid(), SIGFPE);
  ASSERT_TRUE(run.wait_for_end(testing::patience));
  EXPECT_EQ(run.exit_status(), ExitStatus::ended_by(SIGFPE).code());
  const std::string output = run.standard_output();
  EXPECT_EQ(output.find("in module"), std::string::npos) << output.substr(output.size() - 200);
}

}  // namespace
}  // namespace quorlane
