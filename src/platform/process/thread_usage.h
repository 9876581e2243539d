// What the kernel counts of the thread that runs a pass: its CPU time and how often it was
// made to give way, and the time that a hypervisor took from the machine's processors.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <sys/resource.h>

#include "benchmark/pass_usage.h"

namespace quorlane {

// The counts at one moment, for the calling thread.
struct UsageReading {
  double user_seconds = 0;    // CPU time in user mode
  double system_seconds = 0;  // and in the kernel, on the thread's behalf
  std::int64_t involuntary_context_switches = 0;
  // Time stolen by a hypervisor (/proc/stat's steal column), summed over every processor;
  // none where the kernel does not show it.
  std::optional<double> steal_seconds;
};

// getrusage(RUSAGE_THREAD) and /proc/stat: a few system calls, made outside every measured
// span.
UsageReading read_thread_usage() noexcept;

// What the calling process has used so far (getrusage(RUSAGE_SELF)), or what an ended child
// used, as wait4 gave it.
ProcessUsage read_process_usage() noexcept;
ProcessUsage process_usage_of(const struct rusage& usage) noexcept;

// The usage between `before` and `after`, with the stolen time shared out over
// `processor_count` processors.
PassUsage usage_between(const UsageReading& before, const UsageReading& after,
                        unsigned processor_count) noexcept;

// The steal column of /proc/stat's first line ("cpu  user nice system idle iowait irq softirq
// steal ..."), in the kernel's clock ticks; none where the line has no such column.
std::optional<std::uint64_t> steal_ticks_from_proc_stat(std::string_view proc_stat) noexcept;

// The 1-minute load average, as /proc/loadavg holds it; none where it cannot be read.
std::optional<double> one_minute_load_average() noexcept;

}  // namespace quorlane
