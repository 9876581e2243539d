// Arithmetic faults forced on purpose, each with the message of the error it must become,
// for the tests of the trap and of the exception flags.
#pragma once

namespace quorlane::testing {

struct ForcedFault {
  const char* name;
  void (*fault)();
  const char* message;
};

inline constexpr ForcedFault forced_faults[] = {
    {"float division by zero",
     [] {
       volatile double numerator = 1.0, denominator = 0.0;
       volatile double quotient = numerator / denominator;
       (void)quotient;
     },
     "Division by zero"},
    {"overflow",
     [] {
       volatile double big = 1e308;
       volatile double product = big * 10.0;
       (void)product;
     },
     "Overflow"},
    {"a value too large to store as a single",
     [] {
       volatile float a = 1e30f;
       volatile float b = static_cast<float>(static_cast<double>(a) * 1e30);
       (void)b;
     },
     "Overflow"},
    {"an invalid operation",
     [] {
       volatile double zero = 0.0;
       volatile double nothing = zero / zero;
       (void)nothing;
     },
     "Overflow"},
};

}  // namespace quorlane::testing
