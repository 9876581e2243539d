// What the thread that ran a pass used meanwhile, as plain data: the host reads it
// (platform/process/thread_usage.h), the run's warnings judge it and the report writes it.
#pragma once

#include <cstdint>
#include <optional>

namespace quorlane {

// What a pass used between two readings.
struct PassUsage {
  double user_seconds = 0;
  double system_seconds = 0;
  std::int64_t involuntary_context_switches = 0;
  // Stolen from the processors meanwhile, per processor on average (the thread may move
  // between them); none where the kernel does not show it.
  std::optional<double> steal_seconds;

  double cpu_seconds() const noexcept { return user_seconds + system_seconds; }
  friend bool operator==(const PassUsage&, const PassUsage&) = default;
};

// What a whole process used by its end, or by the time it was read: a sitting's.
struct ProcessUsage {
  double user_seconds = 0;
  double system_seconds = 0;
  std::uint64_t max_resident_bytes = 0;  // the most of its memory that was resident at once
  friend bool operator==(const ProcessUsage&, const ProcessUsage&) = default;
};

}  // namespace quorlane
