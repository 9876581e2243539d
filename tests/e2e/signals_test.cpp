// Signals during a run: the keys' signals, a closed output and job control do not interrupt
// it; every other signal that ends a process by default ends it at once; a fault kills it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "machine/exit_status.h"
#include "support/process_helpers.h"
#include "support/watched_program.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;

// The whole workload, even in a sanitizer's build on a slow machine.
constexpr auto workload_timeout = 600s;

// Waits, for a limited time, until `done` holds or the run has ended.
bool wait_while_running(testing::WatchedProgram& run, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (!run.running() || std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Progress lines already written show that the run has started its workload.
bool wait_until_running(testing::WatchedProgram& run) {
  return wait_while_running(
      run, [&] { return run.standard_output().find("Progress:") != std::string::npos; });
}

TEST(SignalsTest, InterruptQuitStopAndJobControlDoNotInterruptTheRun) {
  testing::WatchedProgram run({"--display=none"});
  ASSERT_TRUE(wait_until_running(run)) << run.standard_error();
  for (int signal_number : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTTIN, SIGTTOU}) {
    ::kill(run.pid(), signal_number);
    // The run writes on after the signal (or has already finished).
    const std::uintmax_t written = run.output_size();
    const bool went_on = wait_while_running(run, [&] { return run.output_size() > written; });
    ASSERT_TRUE(went_on || !run.running()) << "the run stopped at signal " << signal_number;
  }
  ASSERT_TRUE(run.wait_for_end(workload_timeout)) << "the run did not end";
  EXPECT_EQ(run.exit_status(), ExitStatus::complete.code());
  EXPECT_NE(run.standard_output().find("Progress:  1000 \r\nResult: "), std::string::npos);
}

TEST(SignalsTest, SignalsThatEndAProcessEndTheRunAtOnce) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                            SIGXFSZ, SIGSTKFLT, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    testing::WatchedProgram run({"--display=none"});
    ASSERT_TRUE(wait_until_running(run)) << run.standard_error();
    const auto sent = std::chrono::steady_clock::now();
    ::kill(run.pid(), signal_number);
    ASSERT_TRUE(run.wait_for_end(10s)) << signal_number;
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_EQ(run.exit_status(), ExitStatus::ended_by(signal_number).code()) << signal_number;
    EXPECT_EQ(run.standard_output().find("Result: "), std::string::npos);
    EXPECT_LT(took, 2s) << signal_number;
  }
}

TEST(SignalsTest, FaultSignalsKillTheRunByThemselves) {
  // No core files from the runs.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    testing::WatchedProgram run({"--display=none"});
    ASSERT_TRUE(wait_until_running(run)) << run.standard_error();
    ::kill(run.pid(), signal_number);
    ASSERT_TRUE(run.wait_for_end(10s)) << signal_number;
    EXPECT_EQ(run.exit_status(), ExitStatus::ended_by(signal_number).code()) << signal_number;
  }
}

TEST(SignalsTest, ClosedOutputDoesNotEndTheRun) {
  // head takes the first line and goes; the run goes on to its normal end regardless.
  const std::string output = testing::shell_output(
      testing::shell_quote(QUORLANE_BINARY) +
      " --display=none </dev/null 2>/dev/null | head -c 26; echo \" status=${PIPESTATUS[0]}\"");
  EXPECT_EQ(output, "Quorlane [Advanced] [ZR]\r\n status=0\n");
}

}  // namespace
}  // namespace quorlane
