// What the kernel tells of how it runs the processors: their microcode, boost, frequency
// governor and energy preference, simultaneous multithreading and the mitigations it was asked
// for. Each read from its file under a root, told with that file, or untold with the reason.
#pragma once

#include "benchmark/host_fact.h"
#include "platform/facts/fact_files.h"

namespace quorlane {

// "microcode" in /proc/cpuinfo (x86), else cpu0's microcode/version: a text ("0x1000065").
HostFact microcode_fact(const FactFiles& files);

// Whether the processor may run above its base frequency: cpufreq's boost file (1 on), else
// intel_pstate's no_turbo (1 off). A flag.
HostFact boost_fact(const FactFiles& files);

// The first processor's cpufreq governor ("performance", "schedutil"): a text.
HostFact governor_fact(const FactFiles& files);

// The first processor's energy_performance_preference ("balance_performance"): a text.
HostFact energy_preference_fact(const FactFiles& files);

// Whether simultaneous multithreading is on: smt/active (1 on), else smt/control ("on"; "off",
// "forceoff" and "notsupported" are off). A flag.
HostFact smt_fact(const FactFiles& files);

// The last mitigations= of /proc/cmdline ("auto,nosmt", "off"): a text; "auto", the kernel's
// default, where it names none.
HostFact mitigations_fact(const FactFiles& files);

}  // namespace quorlane
