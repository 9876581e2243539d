// The tightest honest form of the workload, for comparing the program with: the same draws,
// tests and plots, one at a time in the same order, with the generator's state held in a
// register, the exact integer forms of the products, and locals only.
#pragma once

#include <cstdint>

namespace quorlane::bench {

inline constexpr int tight_frame_width = 320;
inline constexpr int tight_frame_size = 320 * 200;
// One byte past the frame takes the points that the clip leaves out, as the program's does.
inline constexpr std::uint32_t tight_sink_offset = tight_frame_size;
inline constexpr int tight_frame_bytes = tight_frame_size + 1;

struct TightTotals {
  std::uint64_t viewport_attempts = 0;
  std::uint64_t random_draws = 0;
  std::uint64_t points_inside = 0;
};

// Runs the 72,000 viewports into `frame` (320 x 200 bytes, row by row, and the spare byte:
// tight_frame_bytes in all). Before each viewport
// `before_viewport`, where given, is called with the number the progress line shows.
TightTotals run_tight_workload(std::uint8_t* frame, void (*before_viewport)(int shown) = nullptr);

}  // namespace quorlane::bench
