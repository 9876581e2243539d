// Signal dispositions and the thread that waits for SIGTERM and SIGHUP.
#include "platform/process/signals.h"

#include <signal.h>

#include <cstring>
#include <system_error>

#include "platform/process/termination.h"
#include "platform/process/threads.h"

namespace quorlane {
namespace {

constexpr int ignored_signals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE};
constexpr int ending_signals[] = {SIGTERM, SIGHUP};
constexpr int ignored_count = sizeof ignored_signals / sizeof ignored_signals[0];

struct sigaction previous_actions[ignored_count];
bool taken_over = false;

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : ending_signals) {
    sigaddset(&set, signal_number);
  }
  return set;
}

void wait_for_ending_signal() {
  const sigset_t set = ending_set();
  for (;;) {
    int signal_number = 0;
    if (::sigwait(&set, &signal_number) == 0) end_process(128 + signal_number);
  }
}

void give_back_signals() noexcept {
  for (int i = 0; i < ignored_count; ++i) {
    ::sigaction(ignored_signals[i], &previous_actions[i], nullptr);
  }
}

}  // namespace

void take_over_signals() noexcept {
  if (taken_over) return;
  taken_over = true;
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < ignored_count; ++i) {
    ::sigaction(ignored_signals[i], &ignore, &previous_actions[i]);
  }
  register_give_back(give_back_signals);

  const sigset_t set = ending_set();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  try {
    // The watcher lives as long as the process does.
    start_host_thread(wait_for_ending_signal).detach();
  } catch (const std::system_error&) {
    // Without a watcher the signals keep their default action, which still ends the run.
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

}  // namespace quorlane
