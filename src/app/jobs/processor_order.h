// The processors that the copies of --jobs are pinned to: those this process may run on,
// distinct physical cores first and their second threads after, as the kernel's topology
// files tell them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace quorlane {

// One processor as /sys/devices/system/cpu/cpuN/topology describes it.
struct ProcessorPlace {
  int processor = 0;
  std::vector<int> thread_siblings;  // thread_siblings_list: the processors of its core
  int package = -1;                  // physical_package_id; -1 where unknown
  int core = -1;                     // core_id, within the package; -1 where unknown
};

// A list of processors as the kernel writes one ("0-3,8,10-11\n"), in its order; none for
// anything else (an empty list, a range that runs backwards, a stray character).
std::optional<std::vector<int>> parsed_processor_list(std::string_view text);

// The processors of `places` in the order the copies take them: first each core's first
// thread, then each core's second, and so on; within a round, by processor number. A
// processor's thread is its rank among those of `places` on its core: by thread_siblings where
// they are known, else by the same package and core, else it counts as a core of its own.
std::vector<int> copy_processor_order(const std::vector<ProcessorPlace>& places);

// The place of `processor` as its topology files tell it (unknown fields as -1, no siblings).
ProcessorPlace processor_place(int processor);

// Whether `other` is on `place`'s core: by thread_siblings where they are known, else by the
// same package and core (neither unknown).
bool same_core(const ProcessorPlace& place, const ProcessorPlace& other);

// The rank of `place`'s processor among the threads of its core that `places` holds, from 0
// (1: a second thread), by same_core; a processor on no known core counts as a core of its own.
int thread_rank(const ProcessorPlace& place, const std::vector<ProcessorPlace>& places);

// The processors that this process may run on (sched_getaffinity), in copy_processor_order
// by the topology files; empty where the host tells none.
std::vector<int> copy_processors();

}  // namespace quorlane
