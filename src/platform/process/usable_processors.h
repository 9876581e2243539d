// The processors that this process may use: the affinity set the kernel gives it, and the share
// of processors that a cgroup v2 CPU quota leaves it, each read once where they are asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlane {

struct UsableProcessors {
  // sched_getaffinity's set, by processor number, ascending; empty where it could not be read,
  // and then `affinity_unread` says why.
  std::vector<int> affinity{};
  std::string affinity_unread{};
  // The tightest cpu.max quota of this process's cgroup and those above it, as processors
  // (quota over period); none where no cgroup sets one ("max"), and `quota_unread` says why
  // where none could be read at all.
  std::optional<double> quota_processors{};
  std::string quota_unread{};
};

UsableProcessors usable_processors();

// A cgroup v2 cpu.max line ("50000 100000", "max 100000") as processors; none for "max" or
// a line that does not read.
std::optional<double> cpu_max_processors(std::string_view line);

}  // namespace quorlane
