// Arithmetic faults forced on purpose, each with the message of the error it must become: in
// its bare form, for the tests of the trap and of the exception flags, and as the same
// operation through the machine's checked arithmetic, which must raise it on any host, one
// with neither traps nor flags among them, and with the traps in force. Then the machine's
// operations that meet a fault in their operands, each called from a call site of its own.
#pragma once

#include <climits>
#include <limits>

#include "machine/numeric/checked_arithmetic.h"
#include "machine/numeric/conversions.h"
#include "machine/screen/screen.h"

namespace quorlane::testing {

struct ForcedFault {
  const char* name;
  // None for integer division, which C++ leaves undefined, and which neither traps nor raises a
  // flag on every host (AArch64 gives a result).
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
    {"a quotient too large for a double",
     [] {
       volatile double numerator = 1e308, denominator = 1e-10;
       volatile double quotient = numerator / denominator;
       (void)quotient;
     },
     "Overflow",
     [] {
       volatile double numerator = 1e308, denominator = 1e-10;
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
    {"integer division by zero", nullptr, "Division by zero",
     [] {
       volatile int numerator = 7, denominator = 0;
       volatile int quotient = checked_integer_quotient<int>(numerator, denominator);
       (void)quotient;
     }},
    {"the most negative integer divided by -1", nullptr, "Overflow",
     [] {
       volatile int numerator = INT_MIN, denominator = -1;
       volatile int quotient = checked_integer_quotient<int>(numerator, denominator);
       (void)quotient;
     }},
    {"the remainder of the most negative integer by -1", nullptr, "Overflow",
     [] {
       volatile int numerator = INT_MIN, denominator = -1;
       volatile int remainder = checked_integer_remainder<int>(numerator, denominator);
       (void)remainder;
     }},
};

// The machine's operations given operands that they must refuse, on the 256-colour screen.
inline constexpr CallSiteTable operation_fault_call_sites(
    "forced_faults.h",
    {"plot_point beyond range", "plot_point at no place", "round_to_int16 beyond range",
     "round_to_int16 of 32767.5", "checked_difference", "checked_sum"});

struct OperationFault {
  const char* name;
  void (*operation)(CallSite site);
  const char* message;
  CallSite site;
};

inline constexpr OperationFault operation_faults[] = {
    {"a point beyond the 16-bit range", [](CallSite site) { plot_point(40000.0f, 0, 1, site); },
     "Overflow", operation_fault_call_sites["plot_point beyond range"]},
    {"a point at no place",
     [](CallSite site) { plot_point(std::numeric_limits<float>::quiet_NaN(), 0, 1, site); },
     "Overflow", operation_fault_call_sites["plot_point at no place"]},
    {"a rounding beyond the 16-bit range", [](CallSite site) { round_to_int16(-32769.0, site); },
     "Overflow", operation_fault_call_sites["round_to_int16 beyond range"]},
    {"a rounding of 32767.5", [](CallSite site) { round_to_int16(32767.5, site); }, "Overflow",
     operation_fault_call_sites["round_to_int16 of 32767.5"]},
    // Checked arithmetic reports the site noted last, as a trap would.
    {"a difference of infinities",
     [](CallSite site) {
       note_call_site(site);
       volatile double infinity = std::numeric_limits<double>::infinity();
       volatile double nothing = checked_difference(infinity, infinity);
       (void)nothing;
     },
     "Overflow", operation_fault_call_sites["checked_difference"]},
    {"a signalling NaN",
     [](CallSite site) {
       note_call_site(site);
       volatile double signalling = std::numeric_limits<double>::signaling_NaN();
       volatile float stored = checked_single(checked_sum(signalling, 1.0));
       (void)stored;
     },
     "Overflow", operation_fault_call_sites["checked_sum"]},
};

}  // namespace quorlane::testing
