// The registered give-back steps and the process's one exit.
#include "platform/process/termination.h"

#include <unistd.h>

#include <atomic>

namespace quorlane {
namespace {

// Filled by the platform's pieces as they come up, read by whichever thread ends the program.
std::atomic<GiveBackStep> steps[max_give_back_steps]{};
std::atomic<int> step_count{0};

std::atomic<bool> ending{false};
std::atomic<int> first_exit_status{0};
thread_local bool ending_on_this_thread = false;

}  // namespace

void register_give_back(GiveBackStep step) noexcept {
  const int count = step_count.load();
  for (int i = 0; i < count; ++i) {
    if (steps[i].load() == step) return;
  }
  if (count == max_give_back_steps) return;
  steps[count].store(step);
  step_count.store(count + 1);
}

void end_process(int exit_status) noexcept {
  if (ending.exchange(true)) {
    if (ending_on_this_thread) ::_exit(first_exit_status.load());
    for (;;)
      ::pause();
  }
  ending_on_this_thread = true;
  first_exit_status.store(exit_status);
  for (int i = step_count.load(); i-- > 0;) {
    steps[i].load()();
  }
  ::_exit(exit_status);
}

}  // namespace quorlane
