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

// One draw: the generator's state after its step. Its value is state / 2^24, a single in
// [0, 1) with no rounding, which is what a draw converts to.
struct RandomDraw {
  std::uint32_t state = 0;
  constexpr operator float() const noexcept { return static_cast<float>(state) / random_divisor; }
};

// Advances `state` one step and gives the draw. The workload's loops step a copy of
// random_state held in a register, and store it back when they are done.
inline RandomDraw next_random(std::uint32_t& state) noexcept {
  state = (state * random_multiplier + random_increment) & random_state_mask;
  return {state};
}

// Advances random_state one step and gives the draw.
inline RandomDraw next_random() noexcept {
  return next_random(random_state);
}

// A draw times a whole constant (1 ... 1000), formed exactly: state x factor / 2^24. It
// becomes a number only through floor_real or nearest_single, which take the exact product
// in its integer form.
struct DrawProduct {
  std::uint32_t state = 0;
  std::uint32_t factor = 0;
};

constexpr DrawProduct times(RandomDraw draw, std::uint32_t factor) noexcept {
  return {draw.state, factor};
}

// The greatest integer not above the product: state x factor is below 2^34, and shifting it
// right by 24 cuts exactly the fraction off.
constexpr std::uint32_t floor_real(DrawProduct product) noexcept {
  return static_cast<std::uint32_t>((std::uint64_t{product.state} * product.factor) >> 24);
}

// The product rounded once to the nearest single, ties to even, for a factor up to 127:
// state x factor is then below 2^31, so its conversion to a single is the one rounding, and
// the scaling by 2^-24 that follows is exact.
inline float nearest_single(DrawProduct product) noexcept {
  return static_cast<float>(static_cast<std::int32_t>(product.state * product.factor)) * 0x1p-24f;
}

}  // namespace quorlane
