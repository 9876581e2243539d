// The registered give-back steps and the process's one exit.
#include "platform/process/termination.h"

#include <time.h>
#include <unistd.h>

#include <atomic>

namespace quorlane {
namespace {

// Filled by the platform's pieces as they come up, read by whichever thread ends the program
// (or by a signal handler).
struct Steps {
  std::atomic<GiveBackStep> step[max_give_back_steps]{};
  std::atomic<int> count{0};

  void add(GiveBackStep added) noexcept {
    const int known = count.load();
    for (int i = 0; i < known; ++i) {
      if (step[i].load() == added) return;
    }
    if (known == max_give_back_steps) return;
    step[known].store(added);
    count.store(known + 1);
  }

  void run_newest_first() const noexcept {
    for (int i = count.load(); i-- > 0;) {
      step[i].load()();
    }
  }
};
static_assert(std::atomic<GiveBackStep>::is_always_lock_free);

Steps give_back_steps;
Steps crash_steps;
// 0 before a crash, 1 while its steps run, 2 once they have run.
std::atomic<int> crash_steps_state{0};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int crash_wait_limit_ms = 1000;

std::atomic<bool> ending{false};
std::atomic<int> first_exit_status{0};
thread_local bool ending_on_this_thread = false;

}  // namespace

void register_give_back(GiveBackStep step) noexcept {
  give_back_steps.add(step);
}

void register_crash_step(GiveBackStep step) noexcept {
  crash_steps.add(step);
}

void run_crash_steps() noexcept {
  int expected = 0;
  if (crash_steps_state.compare_exchange_strong(expected, 1)) {
    crash_steps.run_newest_first();
    crash_steps_state.store(2);
    return;
  }
  // A fault on a second thread waits, within a bound, for the first to have given things back
  // before it ends the process under it.
  const timespec millisecond{0, 1'000'000};
  for (int waited = 0; crash_steps_state.load() == 1 && waited < crash_wait_limit_ms; ++waited) {
    ::nanosleep(&millisecond, nullptr);
  }
}

void end_process(int exit_status) noexcept {
  if (ending.exchange(true)) {
    if (ending_on_this_thread) ::_exit(first_exit_status.load());
    for (;;)
      ::pause();
  }
  ending_on_this_thread = true;
  first_exit_status.store(exit_status);
  give_back_steps.run_newest_first();
  ::_exit(exit_status);
}

}  // namespace quorlane
