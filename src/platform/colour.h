// How a 6-bit colour register component becomes the 8-bit value that the host shows.
#pragma once

#include <cstdint>

namespace quorlane {

inline constexpr unsigned max_dac_component = 63;

// Maps 0 ... 63 evenly onto 0 ... 255: 0 stays 0, 63 becomes 255, and every step is 4 or 5.
constexpr std::uint8_t widen_component(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 255u + 31u) / max_dac_component);
}

}  // namespace quorlane
