// The machine's facts in the report's order, each read from the host under a root folder.
#pragma once

#include <vector>

#include "platform/facts/fact_files.h"
#include "report/run_report.h"

namespace quorlane {

// microcode, boost, governor, energy_preference, smt, hypervisor (CPUID on this processor,
// else DMI) and mitigations.
std::vector<NamedFact> machine_facts(const FactFiles& files);

// The highest temperature of a series: the hottest of its passes' readings, or the first
// pass's reason where none told one; none without readings.
std::optional<NamedFact> series_temperature(const std::vector<PassReadings>& passes);

}  // namespace quorlane
