// The run's status, kept under a lock for the display thread to read.
#include "platform/display/run_status.h"

#include <atomic>
#include <mutex>

namespace quorlane {
namespace {

std::mutex status_lock;
RunStatus status_now;  // guarded by status_lock
std::atomic<std::uint64_t> generation{0};

}  // namespace

void set_run_status(const RunStatus& status) {
  {
    const std::lock_guard lock(status_lock);
    status_now = status;
  }
  generation.fetch_add(1, std::memory_order_release);
}

RunStatus run_status() {
  const std::lock_guard lock(status_lock);
  return status_now;
}

std::uint64_t run_status_generation() noexcept {
  return generation.load(std::memory_order_acquire);
}

}  // namespace quorlane
