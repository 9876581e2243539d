// Lines for standard error that wait for the end of the program, in fixed storage, so that
// whichever thread ends it (or a signal's watcher) only writes them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/console/bounded_write.h"

namespace quorlane {

template <std::size_t capacity>
class HeldLines {
 public:
  // Adds `line` whole, or, where it does not fit into what is left, drops it and gives false.
  // From one thread at a time.
  bool add(std::string_view line) noexcept {
    const std::size_t size = size_.load(std::memory_order_relaxed);
    if (line.size() > capacity - size) return false;
    std::memcpy(bytes_ + size, line.data(), line.size());
    // Published once copied whole; the end reads it with acquire.
    size_.store(size + line.size(), std::memory_order_release);
    return true;
  }

  // Writes every line added to `fd` within `bound_ms` (the terminal may not read).
  // Async-signal-safe.
  void write_within(int fd, int bound_ms) const noexcept {
    quorlane::write_within(fd, bytes_, size_.load(std::memory_order_acquire), bound_ms);
  }

 private:
  char bytes_[capacity]{};
  std::atomic<std::size_t> size_{0};
};

}  // namespace quorlane
