// Floating-point environment and SIGFPE on Linux.
#include "platform/process/arithmetic.h"

#if defined(__x86_64__)
#include "platform/process/divide_fault.h"
#endif

#include <fenv.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "machine/errors/runtime_error.h"
#include "machine/exit_status.h"
#include "platform/process/signals.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

constexpr int trapped_exceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

struct sigaction previous_fpe_action;
bool fpe_action_saved = false;

// The point that a trapped fault goes back to, on the thread that runs the trapped body, and
// the error that the fault was. Written by the handler before the jump, read after it.
sigjmp_buf fault_point;
volatile sig_atomic_t fault_point_ready = 0;
volatile sig_atomic_t trapped_error = 0;
pid_t trapped_thread = 0;

// The error of a fault raised by an instruction: 11 for a division by zero, 6 for anything
// else (an invalid operation, an overflow).
std::uint16_t error_of_fault(const siginfo_t& info, const void* context) {
  if (info.si_code == FPE_FLTDIV) return error_division_by_zero;
  if (info.si_code != FPE_INTDIV) return error_overflow;
#if defined(__x86_64__)
  // x86-64 raises one divide error for a zero divisor and for a quotient too large for its
  // type, and Linux gives both as FPE_INTDIV: the divisor tells which. A divide instruction
  // that the decode cannot follow is taken for a division by zero, as the signal says.
  if (context != nullptr &&
      divisor_at_fault(*static_cast<const ucontext_t*>(context)) == DivisorFound::nonzero)
    return error_overflow;
#else
  (void)context;
#endif
  return error_division_by_zero;
}

void on_sigfpe(int, siginfo_t* info, void* context) {
  // Sent by a process (kill, sigqueue, tgkill), not raised by an instruction: no fault of the
  // run, but a signal that ends it as the others do.
  if (info != nullptr && info->si_code <= 0) {
    if (forward_ending_signal(SIGFPE)) return;
    // With nobody to hand it to, it ends the process by its default action.
    run_crash_steps();
    ::signal(SIGFPE, SIG_DFL);
    ::raise(SIGFPE);
    return;
  }
  if (fault_point_ready == 0 || ::gettid() != trapped_thread) {
    // A fault outside the trapped body cannot be resumed and has nowhere to go: a crash.
    run_crash_steps();
    ::signal(SIGFPE, SIG_DFL);
    ::raise(SIGFPE);
    return;
  }
  trapped_error = info != nullptr ? error_of_fault(*info, context) : error_overflow;
  // The signal mask saved with the point has SIGFPE unblocked, so the jump unblocks it too.
  ::siglongjmp(fault_point, 1);
}

void give_back_fault_trap() noexcept {
  mask_arithmetic_traps();
  if (fpe_action_saved) ::sigaction(SIGFPE, &previous_fpe_action, nullptr);
}

}  // namespace

void establish_arithmetic_settings() noexcept {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  ::fedisableexcept(FE_ALL_EXCEPT);
  ::feenableexcept(trapped_exceptions);
}

void mask_arithmetic_traps() noexcept {
  std::feclearexcept(FE_ALL_EXCEPT);
  ::fedisableexcept(FE_ALL_EXCEPT);
}

bool arithmetic_traps_available() noexcept {
  const int before = ::fegetexcept();
  const bool available = ::feenableexcept(trapped_exceptions) != -1 &&
                         (::fegetexcept() & trapped_exceptions) == trapped_exceptions;
  ::fedisableexcept(FE_ALL_EXCEPT);
  ::feenableexcept(before);
  return available;
}

void install_arithmetic_fault_trap() noexcept {
  if (fpe_action_saved) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = on_sigfpe;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGFPE, &action, &previous_fpe_action);
  fpe_action_saved = true;
  register_give_back(give_back_fault_trap);
}

void run_trapping_faults(void (*body)(), void (*on_fault)(std::uint16_t error)) {
  if (sigsetjmp(fault_point, 1) != 0) {
    on_fault(static_cast<std::uint16_t>(trapped_error));
    // The report ends the program; were it to return, the end it was making comes anyway.
    end_process(ExitStatus::error_report);
  }
  trapped_thread = ::gettid();
  fault_point_ready = 1;
  body();
  // The sequence ends the program itself; one that returned has ended as well.
  end_process(ExitStatus::complete);
}

ArithmeticTrapsMasked::ArithmeticTrapsMasked() noexcept : saved_traps_(::fegetexcept()) {
  mask_arithmetic_traps();
}

ArithmeticTrapsMasked::~ArithmeticTrapsMasked() {
  std::feclearexcept(FE_ALL_EXCEPT);
  ::feenableexcept(saved_traps_);
}

}  // namespace quorlane
