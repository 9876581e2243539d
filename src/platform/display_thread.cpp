// Display threads with all signals blocked.
#include "platform/display_thread.h"

#include <signal.h>

#include "platform/arithmetic.h"

namespace quorlane {

std::thread start_display_thread(std::function<void()> body) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    std::thread thread([body = std::move(body)] {
      // A new thread inherits the arithmetic traps of the benchmark's thread; the libraries
      // that a display calls expect them masked.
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
