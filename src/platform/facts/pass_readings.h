// The processor's frequency and the machine's temperature at one moment: read before and after
// each pass, outside its measured span, so that the host adds nothing to the span.
#pragma once

#include <vector>

#include "benchmark/host_fact.h"
#include "benchmark/pass_readings.h"
#include "platform/facts/fact_files.h"

namespace quorlane {

// The frequency of `processor` in MHz: its cpufreq scaling_cur_freq (kHz), else its "cpu MHz"
// in /proc/cpuinfo (x86 kernels write one, in a virtual machine the one the hypervisor gives).
HostFact frequency_fact(const FactFiles& files, unsigned processor);

// The highest temperature in degrees Celsius among hwmon's temp*_input and the thermal zones'
// temp (both in millidegrees), told with the file that gave it.
HostFact temperature_fact(const FactFiles& files);

// The hotter of two temperature facts; the first where neither is told.
HostFact hotter(const HostFact& a, const HostFact& b);

// Both, for the processor the calling thread is on (the temperature in highest_celsius).
PassReadings read_pass_readings(const FactFiles& files);

// The end of `before` joined to the start of `after`: start from `before`, end from `after`,
// the hotter temperature.
PassReadings pass_readings_between(const PassReadings& before, const PassReadings& after);

}  // namespace quorlane
