// Real and integer arithmetic whose faults are found from its operands and its result, on every
// host.
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include "machine/errors/runtime_error.h"

namespace quorlane {

// Each real operation forms its IEEE result and then looks at it: an infinite result of finite
// operands is an overflow (error 6), or for a quotient by zero a division by zero (error 11);
// a NaN result of operands that are not NaNs, and a signalling NaN operand, are an invalid
// operation (error 6). The error is raised at the last noted call site, where a trap or the flags
// would report it. Where the processor traps, the operation has trapped before the look, with the
// same error at the same site; where only the flags tell, the look comes first; where there are
// neither (WebAssembly), the look is all there is.

inline bool is_signalling_nan(double x) noexcept {
  constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 51;
  return std::isnan(x) && (std::bit_cast<std::uint64_t>(x) & quiet_bit) == 0;
}

inline bool is_signalling_nan(float x) noexcept {
  constexpr std::uint32_t quiet_bit = std::uint32_t{1} << 22;
  return std::isnan(x) && (std::bit_cast<std::uint32_t>(x) & quiet_bit) == 0;
}

namespace checked_detail {

[[noreturn]] inline void raise_at_noted_site(std::uint16_t error_number) {
  raise_runtime_error(error_number, noted_call_site());
}

inline void check_operands(double a, double b) {
  if (is_signalling_nan(a) || is_signalling_nan(b)) [[unlikely]]
    raise_at_noted_site(error_overflow);
}

// What a result that is not finite says of an operation on the operands a and b.
inline double checked_result(double result, double a, double b, std::uint16_t infinity_error) {
  if (!std::isfinite(result)) [[unlikely]] {
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) raise_at_noted_site(error_overflow);
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
      raise_at_noted_site(infinity_error);
  }
  return result;
}

// A divisor that the divide instruction refuses: zero is a division by zero (error 11); -1 under
// the most negative value, whose quotient is one too large for the type, is an overflow (error
// 6), for the remainder as well, which the instruction forms with the quotient.
template <std::signed_integral T>
void check_divisor(T a, T b) {
  if (b == 0) [[unlikely]]
    raise_at_noted_site(error_division_by_zero);
  if (b == -1 && a == std::numeric_limits<T>::min()) [[unlikely]]
    raise_at_noted_site(error_overflow);
}

}  // namespace checked_detail

inline double checked_sum(double a, double b) {
  checked_detail::check_operands(a, b);
  return checked_detail::checked_result(a + b, a, b, error_overflow);
}

inline double checked_difference(double a, double b) {
  checked_detail::check_operands(a, b);
  return checked_detail::checked_result(a - b, a, b, error_overflow);
}

inline double checked_product(double a, double b) {
  checked_detail::check_operands(a, b);
  return checked_detail::checked_result(a * b, a, b, error_overflow);
}

// A finite non-zero value divided by zero is a division by zero; zero by zero is invalid. A
// quotient of a non-zero divisor too large for a double (a large value by a tiny one) is an
// overflow, as the processor signals it.
inline double checked_quotient(double a, double b) {
  checked_detail::check_operands(a, b);
  return checked_detail::checked_result(a / b, a, b,
                                        b == 0.0 ? error_division_by_zero : error_overflow);
}

// A value stored as a single, rounded to nearest. A finite value from the float's largest
// plus half its last step up (where rounding reaches the infinity) is too large: it overflows.
inline float checked_single(double x) {
  constexpr double single_overflow_limit = 0x1.ffffffp127;
  if (is_signalling_nan(x)) [[unlikely]]
    checked_detail::raise_at_noted_site(error_overflow);
  if (std::isfinite(x) && std::fabs(x) >= single_overflow_limit) [[unlikely]]
    checked_detail::raise_at_noted_site(error_overflow);
  return static_cast<float>(x);
}

// Integer division, cut toward zero, and its remainder. The divisor is tested before dividing,
// so that every host raises the same error: x86-64 traps both faults as one divide error that
// the signal cannot tell apart, AArch64 gives a result and no fault, and WebAssembly traps
// without a signal, ending the module.
template <std::signed_integral T>
T checked_integer_quotient(T a, T b) {
  checked_detail::check_divisor(a, b);
  return static_cast<T>(a / b);
}

template <std::signed_integral T>
T checked_integer_remainder(T a, T b) {
  checked_detail::check_divisor(a, b);
  return static_cast<T>(a % b);
}

}  // namespace quorlane
