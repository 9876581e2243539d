// Signals during a run: the keys' signals, a closed output and job control do not interrupt
// it; every other signal that ends a process by default ends it at once; a fault kills it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

using namespace std::chrono_literals;

// Progress lines already written show that the run has started its workload.
void wait_until_running(const testing::RunningProgram& program) {
  for (int i = 0; i < 500; ++i) {
    if (testing::read_file(program.output_path).find("Progress:") != std::string::npos) return;
    std::this_thread::sleep_for(10ms);
  }
}

TEST(SignalsTest, InterruptQuitStopAndJobControlDoNotInterruptTheRun) {
  const testing::RunningProgram program = testing::start_quorlane({"--display=none"});
  wait_until_running(program);
  for (int signal_number : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTTIN, SIGTTOU}) {
    ::kill(program.pid, signal_number);
    std::this_thread::sleep_for(20ms);
  }
  const testing::ProgramResult result = testing::finish_quorlane(program);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_NE(result.standard_output.find("Progress:  1000 \r\nResult: "), std::string::npos);
}

TEST(SignalsTest, SignalsThatEndAProcessEndTheRunAtOnce) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                            SIGXFSZ, SIGSTKFLT, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    const testing::RunningProgram program = testing::start_quorlane({"--display=none"});
    wait_until_running(program);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(program.pid, signal_number);
    const testing::ProgramResult result = testing::finish_quorlane(program);
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_EQ(result.exit_status, 128 + signal_number) << signal_number;
    EXPECT_EQ(result.standard_output.find("Result: "), std::string::npos);
    EXPECT_LT(took, 2s) << signal_number;
  }
}

TEST(SignalsTest, FaultSignalsKillTheRunByThemselves) {
  // No core files from the runs.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    const testing::RunningProgram program = testing::start_quorlane({"--display=none"});
    wait_until_running(program);
    ::kill(program.pid, signal_number);
    const testing::ProgramResult result = testing::finish_quorlane(program);
    EXPECT_EQ(result.exit_status, 128 + signal_number) << signal_number;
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
