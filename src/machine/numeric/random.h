// The pseudo-random generator: a 24-bit linear congruential sequence with full period.
#pragma once

#include <cstdint>

namespace quorlane {

inline constexpr std::uint32_t random_initial_state = 327680;  // 050000h
inline constexpr std::uint32_t random_multiplier = 16598013;   // FD43FDh
inline constexpr std::uint32_t random_increment = 12820163;    // C39EC3h
inline constexpr std::uint32_t random_state_mask = 0xFFFFFF;   // modulus 2^24
inline constexpr float random_divisor = 16777216.0f;

// RandomState: 24 bits, advanced only by next_random. The 32-bit product wraps modulo 2^32,
// which keeps its low 24 bits exact.
inline std::uint32_t random_state = random_initial_state;

// Draws made since start-up, counted by the workload where it draws (in a register inside
// its loops, added here as each loop ends); the run's report and the tests read it.
inline std::uint64_t random_draw_count = 0;

// Advances the state one step and gives state / 2^24, a single in [0, 1) (exact).
inline float next_random() noexcept {
  random_state = (random_state * random_multiplier + random_increment) & random_state_mask;
  return static_cast<float>(random_state) / random_divisor;
}

}  // namespace quorlane
