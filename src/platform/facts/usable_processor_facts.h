// The processors that the run may use, as facts of the report: the affinity set it was given,
// and the CPU quota of its cgroup.
#pragma once

#include <vector>

#include "benchmark/host_fact.h"
#include "platform/process/usable_processors.h"

namespace quorlane {

// "affinity", the set as ranges ("0-14", "3,5-6"), and "cpu_quota", "none" where no cgroup above
// the process sets one, else the processors' worth it leaves ("1.5 processors"); each untold with
// the reason where it could not be read.
std::vector<NamedFact> usable_processor_facts(const UsableProcessors& usable);

}  // namespace quorlane
