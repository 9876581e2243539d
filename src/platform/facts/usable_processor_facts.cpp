// The affinity set written as ranges, and the cgroup quota as processors.
#include "platform/facts/usable_processor_facts.h"

#include <cstdio>
#include <string>

namespace quorlane {
namespace {

// The affinity set and the cgroup quota become two named facts, affinity first, each told with its
// source or untold with the reason it was given. Runs are found by comparing neighbours, so the
// set must be in ascending order without duplicates: 0, 1, 2, 5 gives "0-2,5".
std::string as_ranges(const std::vector<int>& processors) {
  std::string text;
  for (std::size_t first = 0; first < processors.size();) {
    std::size_t last = first;
    while (last + 1 < processors.size() && processors[last + 1] == processors[last] + 1)
      ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(processors[first]);
    if (last > first) text += '-' + std::to_string(processors[last]);
    first = last + 1;
  }
  return text;
}

}  // namespace

std::vector<NamedFact> usable_processor_facts(const UsableProcessors& usable) {
  std::vector<NamedFact> facts;
  // An empty set stands for one that could not be read.
  facts.push_back({.key = "affinity",
                   .fact = usable.affinity.empty()
                               ? HostFact::untold(usable.affinity_unread)
                               : HostFact::told(as_ranges(usable.affinity), "sched_getaffinity")});
  HostFact quota;
  // A number wins; without one, an empty quota_unread means that no quota is set.
  if (usable.quota_processors) {
    char text[48];
    // Three significant digits, trailing zeros dropped: 2.0 gives "2 processors", 1.256 gives
    // "1.26 processors".
    std::snprintf(text, sizeof text, "%.3g processors", *usable.quota_processors);
    quota = HostFact::told(std::string(text), "cgroup cpu.max");
  } else if (usable.quota_unread.empty()) {
    quota = HostFact::told(std::string("none"), "cgroup cpu.max");
  } else {
    quota = HostFact::untold(usable.quota_unread);
  }
  facts.push_back({.key = "cpu_quota", .fact = std::move(quota)});
  return facts;
}

}  // namespace quorlane
