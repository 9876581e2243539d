// Arithmetic faults forced on purpose, each with the message of the error it must become: in
// its bare form, for the tests of the trap and of the exception flags, and as the same
// operation through the machine's checked arithmetic, which must raise it on any host, one
// with neither traps nor flags among them. Then the machine's operations that meet a fault
// in their operands.
#pragma once

#include <limits>

#include "machine/numeric/checked_arithmetic.h"
#include "machine/numeric/conversions.h"
#include "machine/screen/screen.h"

namespace quorlane::testing {

struct ForcedFault {
  const char* name;
  void (*fault)();
  const char* message;
  void (*checked)() = nullptr;
};

inline constexpr ForcedFault forced_faults[] = {
    {"float division by zero",
     [] {
       volatile double numerator = 1.0, denominator = 0.0;
       volatile double quotient = numerator / denominator;
       (void)quotient;
     },
     "Division by zero",
     [] {
       volatile double numerator = 1.0, denominator = 0.0;
       volatile double quotient = checked_quotient(numerator, denominator);
       (void)quotient;
     }},
    {"overflow",
     [] {
       volatile double big = 1e308;
       volatile double product = big * 10.0;
       (void)product;
     },
     "Overflow",
     [] {
       volatile double big = 1e308;
       volatile double product = checked_product(big, 10.0);
       (void)product;
     }},
    {"a value too large to store as a single",
     [] {
       volatile float a = 1e30f;
       volatile float b = static_cast<float>(static_cast<double>(a) * 1e30);
       (void)b;
     },
     "Overflow",
     [] {
       volatile float a = 1e30f;
       volatile float b = checked_single(checked_product(a, 1e30));
       (void)b;
     }},
    {"an invalid operation",
     [] {
       volatile double zero = 0.0;
       volatile double nothing = zero / zero;
       (void)nothing;
     },
     "Overflow",
     [] {
       volatile double zero = 0.0;
       volatile double nothing = checked_quotient(zero, zero);
       (void)nothing;
     }},
};

// The machine's operations given operands that they must refuse, on the 256-colour screen.
struct OperationFault {
  const char* name;
  void (*operation)();
  const char* message;
};

inline constexpr OperationFault operation_faults[] = {
    {"a point beyond the 16-bit range", [] { plot_point(40000.0f, 0, 1); }, "Overflow"},
    {"a point at no place", [] { plot_point(std::numeric_limits<float>::quiet_NaN(), 0, 1); },
     "Overflow"},
    {"a rounding beyond the 16-bit range", [] { round_to_int16(-32769.0); }, "Overflow"},
    {"a rounding of 32767.5", [] { round_to_int16(32767.5); }, "Overflow"},
    {"a difference of infinities",
     [] {
       volatile double infinity = std::numeric_limits<double>::infinity();
       volatile double nothing = checked_difference(infinity, infinity);
       (void)nothing;
     },
     "Overflow"},
    {"a signalling NaN",
     [] {
       volatile double signalling = std::numeric_limits<double>::signaling_NaN();
       volatile float stored = checked_single(checked_sum(signalling, 1.0));
       (void)stored;
     },
     "Overflow"},
};

}  // namespace quorlane::testing
