// Signal dispositions and the thread that waits for SIGTERM and SIGHUP.
#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>

#include <cstring>

namespace quorlane {
namespace {

// Ignores one group of signals and routes the other to a detached thread that sits in sigwait and
// passes an exit status to the handler. Taking over works once; giving back restores only the
// ignored group, while the ending signals stay blocked and watched.
constexpr int ignored_signals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE};
constexpr int ending_signals[] = {SIGTERM, SIGHUP};

// Filled by the index of ignored_signals: slot 1 keeps SIGQUIT's action.
struct sigaction previous_actions[sizeof ignored_signals / sizeof ignored_signals[0]];
bool taken_over = false;
HostEndRequest end_request_handler = nullptr;

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : ending_signals)
    sigaddset(&set, signal_number);
  return set;
}

void* wait_for_ending_signal(void*) {
  const sigset_t set = ending_set();
  for (;;) {
    int signal_number = 0;
    if (::sigwait(&set, &signal_number) == 0 && end_request_handler != nullptr) {
      // SIGTERM is 15, so it gives 143; SIGHUP is 1 and gives 129.
      end_request_handler(128 + signal_number);
    }
  }
  return nullptr;
}

}  // namespace

void take_over_signals(HostEndRequest end_request) noexcept {
  if (taken_over) return;
  taken_over = true;
  // Stored before the watcher starts, since that thread reads it without a lock.
  end_request_handler = end_request;
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < sizeof ignored_signals / sizeof ignored_signals[0]; ++i) {
    ::sigaction(ignored_signals[i], &ignore, &previous_actions[i]);
  }

  // Blocked before the watcher is created, which inherits this mask: sigwait needs its signals
  // blocked, or their default action could end the process first.
  const sigset_t set = ending_set();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_t watcher;
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  ::pthread_attr_setstacksize(&attributes, 64 * 1024);
  ::pthread_create(&watcher, &attributes, wait_for_ending_signal, nullptr);
  ::pthread_attr_destroy(&attributes);
}

void give_back_signals() noexcept {
  if (!taken_over) return;
  for (std::size_t i = 0; i < sizeof ignored_signals / sizeof ignored_signals[0]; ++i) {
    ::sigaction(ignored_signals[i], &previous_actions[i], nullptr);
  }
}

}  // namespace quorlane
