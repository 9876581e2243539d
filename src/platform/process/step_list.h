// A fixed list of steps that the platform's pieces fill as they come up and that an end, a
// signal's watcher or a signal handler runs: no allocation, no lock, each step once.
#pragma once

#include <atomic>

#include "platform/process/termination.h"

namespace quorlane {

class StepList {
 public:
  // Adds `added` unless it is there already; beyond max_give_back_steps steps, nothing.
  // From one thread at a time.
  void add(GiveBackStep added) noexcept {
    const int known = count_.load();
    for (int i = 0; i < known; ++i) {
      if (step_[i].load() == added) return;
    }
    if (known == max_give_back_steps) return;
    step_[known].store(added);
    count_.store(known + 1);
  }

  // From any thread, and from a signal handler.
  void run_newest_first() const noexcept {
    for (int i = count_.load(); i-- > 0;) {
      step_[i].load()();
    }
  }
  void run_oldest_first() const noexcept {
    const int known = count_.load();
    for (int i = 0; i < known; ++i) {
      step_[i].load()();
    }
  }

 private:
  static_assert(std::atomic<GiveBackStep>::is_always_lock_free &&
                std::atomic<int>::is_always_lock_free);
  std::atomic<GiveBackStep> step_[max_give_back_steps]{};
  std::atomic<int> count_{0};
};

}  // namespace quorlane
