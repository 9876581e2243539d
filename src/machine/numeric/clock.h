// The time of day in seconds since midnight, as a single.
#pragma once

namespace quorlane {

// The single nearest to the time of day in whole hundredths divided by 100. Nothing is
// added for the date: at midnight the reading falls back to 0.
float read_clock();

}  // namespace quorlane
