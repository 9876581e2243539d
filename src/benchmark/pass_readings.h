// What the host told of the processor around a pass, as plain data: read just before the pass
// began and just after it ended, outside its measured span (platform/facts/pass_readings.h).
#pragma once

#include "benchmark/host_fact.h"

namespace quorlane {

struct PassReadings {
  HostFact start_mhz;        // the frequency of the processor the pass began on
  HostFact end_mhz;          // and of the one it ended on
  HostFact highest_celsius;  // the hottest sensor at either moment
  friend bool operator==(const PassReadings&, const PassReadings&) = default;
};

}  // namespace quorlane
