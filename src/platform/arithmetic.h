// The processor's arithmetic settings and the trap that turns an arithmetic fault into an
// error number.
#pragma once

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

// Routes SIGFPE to `handler` with the error number of the fault: 11 for a division by
// zero (floating point or integer), 6 for an invalid operation or an overflow.
using ArithmeticFaultHandler = void (*)(int error_number);
void install_arithmetic_fault_handler(ArithmeticFaultHandler handler) noexcept;

// Puts back the SIGFPE action found before the first install.
void remove_arithmetic_fault_handler() noexcept;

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
