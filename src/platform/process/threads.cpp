// Host threads with the signals blocked and the arithmetic traps masked.
#include "platform/process/threads.h"

#include <signal.h>

#include "platform/process/arithmetic.h"

namespace quorlane {

std::thread start_host_thread(std::function<void()> body) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  // A fault that the thread itself raises cannot be held off: the kernel ends the process by
  // it at once if it is blocked, before the crash handler could give the terminal back.
  for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS}) {
    sigdelset(&all, fault);
  }
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    std::thread thread([body = std::move(body)] {
      // A new thread inherits the arithmetic traps of the thread that started it.
      mask_arithmetic_traps();
      body();
    });
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
}

}  // namespace quorlane
