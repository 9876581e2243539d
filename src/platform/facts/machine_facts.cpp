// The list of the machine's facts, gathered once after a series.
#include "platform/facts/machine_facts.h"

#include "platform/facts/hypervisor.h"
#include "platform/facts/pass_readings.h"
#include "platform/facts/processor_facts.h"

namespace quorlane {

// Gathers the machine's facts in a fixed order, one reader for each, all on the same root except
// for CPUID, which the running processor answers whatever the root is. Separately,
// series_temperature folds the readings of a series into one fact.
std::vector<NamedFact> machine_facts(const FactFiles& files) {
  return {
      {"microcode", microcode_fact(files)},
      {"boost", boost_fact(files)},
      {"governor", governor_fact(files)},
      {"energy_preference", energy_preference_fact(files)},
      {"smt", smt_fact(files)},
      {"hypervisor", hypervisor_fact(read_cpuid_hypervisor(), files)},
      {"mitigations", mitigations_fact(files)},
  };
}

std::optional<NamedFact> series_temperature(const std::vector<PassReadings>& passes) {
  if (passes.empty()) return std::nullopt;
  // Comparing the first pass with itself changes nothing. hotter keeps its first argument on a tie
  // or where neither is told, so the earliest of equal readings, or the first pass's reason,
  // survives.
  HostFact hottest = passes.front().highest_celsius;
  for (const PassReadings& pass : passes)
    hottest = hotter(hottest, pass.highest_celsius);
  return NamedFact{"highest_temperature_celsius", std::move(hottest)};
}

}  // namespace quorlane
