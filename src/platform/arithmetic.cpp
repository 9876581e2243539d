// Floating-point environment and SIGFPE on Linux.
#include "platform/arithmetic.h"

#include <fenv.h>
#include <signal.h>

#include <cstring>

namespace quorlane {
namespace {

// Sets which floating-point exceptions trap on the calling thread and turns SIGFPE into an error
// number for the registered handler. The trap mask belongs to a thread, while the handler and the
// saved signal action are shared by the process.
constexpr int trapped_exceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

ArithmeticFaultHandler fault_handler = nullptr;
struct sigaction previous_fpe_action;
bool fpe_action_saved = false;

void on_sigfpe(int, siginfo_t* info, void*) {
  int error_number = 6;
  if (info != nullptr && (info->si_code == FPE_FLTDIV || info->si_code == FPE_INTDIV)) {
    error_number = 11;
  }
  // The fault cannot be resumed: the handler reports and ends the program.
  if (fault_handler != nullptr) fault_handler(error_number);
  ::signal(SIGFPE, SIG_DFL);
  ::raise(SIGFPE);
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
  // A processor may ignore the enable bits without an error, so the mask is read back too.
  const bool available = ::feenableexcept(trapped_exceptions) != -1 &&
                         (::fegetexcept() & trapped_exceptions) == trapped_exceptions;
  ::fedisableexcept(FE_ALL_EXCEPT);
  ::feenableexcept(before);
  return available;
}

void install_arithmetic_fault_handler(ArithmeticFaultHandler handler) noexcept {
  fault_handler = handler;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = on_sigfpe;
  // SA_NODEFER leaves SIGFPE unblocked inside on_sigfpe, so the raise at its end takes effect at
  // once.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGFPE, &action, fpe_action_saved ? nullptr : &previous_fpe_action);
  // Later installs save nothing, so on_sigfpe cannot become the action to put back.
  fpe_action_saved = true;
}

void remove_arithmetic_fault_handler() noexcept {
  if (fpe_action_saved) ::sigaction(SIGFPE, &previous_fpe_action, nullptr);
  fault_handler = nullptr;
}

ArithmeticTrapsMasked::ArithmeticTrapsMasked() noexcept : saved_traps_(::fegetexcept()) {
  mask_arithmetic_traps();
}

ArithmeticTrapsMasked::~ArithmeticTrapsMasked() {
  // Flags raised while masked are cleared first, or one could fire once its trap is enabled again.
  std::feclearexcept(FE_ALL_EXCEPT);
  ::feenableexcept(saved_traps_);
}

}  // namespace quorlane
