// The two ways a real becomes a whole number: floor_real and round_to_int16.
#pragma once

#include <cmath>
#include <cstdint>

#include "machine/errors/call_site.h"
#include "machine/errors/runtime_error.h"

namespace quorlane {

// Adding and subtracting 1.5 x 2^52 rounds a double below 2^51 in magnitude to an integer
// under the rounding in force (to nearest, ties to even): the sum lies in [2^52, 2^53),
// where the spacing of doubles is 1, and the subtraction is exact.
inline constexpr double round_to_integer_bias = 0x1.8p52;
inline constexpr double exact_integer_limit = 0x1p52;  // doubles of this size are integers

// The greatest integer not above x. Works as a rounding toward minus infinity: the cut
// toward zero of x, taken one down where it lies above x. An integer (either zero among
// them) and a NaN pass through unchanged.
inline double floor_real(double x) noexcept {
  if (__builtin_isless(std::fabs(x), exact_integer_limit)) {
    const double cut = static_cast<double>(static_cast<std::int64_t>(x));
    if (cut == x) return x;
    return cut > x ? cut - 1.0 : cut;
  }
  return x;
}

// x rounded to the nearest integer (ties to even) without a range test; quiet comparisons
// let a NaN through, to be refused by the caller.
inline double round_half_even(double x) noexcept {
  if (__builtin_isless(std::fabs(x), 0x1p51)) {
    return (x + round_to_integer_bias) - round_to_integer_bias;
  }
  return x;
}

inline bool fits_int16(double integral) noexcept {
  return __builtin_isgreaterequal(integral, -32768.0) && __builtin_islessequal(integral, 32767.0);
}

// x rounded to the nearest integer, ties to even, then tested against the 16-bit range:
// a result outside -32768 ... 32767, or a NaN, is an invalid operation (error 6).
inline std::int16_t round_to_int16(double x, CallSite site) {
  const double rounded = round_half_even(x);
  if (!fits_int16(rounded)) [[unlikely]] {
    raise_runtime_error(error_overflow, site);
  }
  return static_cast<std::int16_t>(static_cast<std::int32_t>(rounded));
}

}  // namespace quorlane
