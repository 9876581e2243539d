// The processor's arithmetic settings, and the trap that turns an arithmetic fault into an
// error number.
#pragma once

#include <cstdint>

namespace quorlane {

// Round to nearest, ties to even; invalid operation, division by zero and overflow trap
// on the calling thread; underflow and inexact results stay silent. Pending exception
// flags are cleared first, so that an old flag cannot fire on the next operation.
void establish_arithmetic_settings() noexcept;

// Masks every arithmetic trap on the calling thread (the host's default settings).
void mask_arithmetic_traps() noexcept;

// Whether establish_arithmetic_settings could unmask the traps on this processor (AArch64
// cores mostly cannot; there every fault is caught by an explicit test instead).
bool arithmetic_traps_available() noexcept;

// Routes SIGFPE to the trap of run_trapping_faults. The previous action is given back at the
// end of the program.
void install_arithmetic_fault_trap() noexcept;

// Runs `body` on the calling thread. A SIGFPE raised there leaves the handler at once for the
// point prepared here, and `on_fault` is called with its error number, 11 for a division by
// zero (floating point or integer), 6 for anything else (an invalid operation, an overflow),
// from ordinary code. `body` and `on_fault` do not return. x86-64 raises one divide error for
// an integer divisor of zero and for a quotient too large for its type, which the signal does
// not tell apart: the handler reads the divide instruction's divisor (divide_fault.h), and a
// nonzero one is an overflow. The machine's integer division never meets it, as it tests its
// divisor first (checked_integer_quotient).
[[noreturn]] void run_trapping_faults(void (*body)(), void (*on_fault)(std::uint16_t error));

// Runs a host operation that may compute with its own floating point (libraries that do
// not expect traps) with the traps masked, and restores the settings after.
class ArithmeticTrapsMasked {
 public:
  ArithmeticTrapsMasked() noexcept;
  ~ArithmeticTrapsMasked();
  ArithmeticTrapsMasked(const ArithmeticTrapsMasked&) = delete;
  ArithmeticTrapsMasked& operator=(const ArithmeticTrapsMasked&) = delete;

 private:
  int saved_traps_ = 0;
};

}  // namespace quorlane
