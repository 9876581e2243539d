// Signal dispositions, the crash handler and the thread that waits for the ending signals.
#include "platform/process/signals.h"

#include <signal.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <system_error>

#include "machine/exit_status.h"
#include "platform/process/step_list.h"
#include "platform/process/termination.h"
#include "platform/process/threads.h"

namespace quorlane {
namespace {

static_assert(ExitStatus::interrupted == ExitStatus::ended_by(SIGINT));

constexpr int ignored_signals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTTIN, SIGTTOU};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// The standard signals whose default action is to end the process (with a core dump or
// without), other than those above, SIGFPE and SIGKILL; the real-time signals join them.
constexpr int standard_ending_signals[] = {SIGHUP,  SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
                                           SIGPROF, SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGIO,   SIGPWR};
constexpr int ignored_count = sizeof ignored_signals / sizeof ignored_signals[0];
constexpr int crash_count = sizeof crash_signals / sizeof crash_signals[0];

struct sigaction previous_ignored[ignored_count];
struct sigaction previous_crash[crash_count];
bool taken_over = false;
std::atomic<bool> watcher_running{false};

// A signal forwarded by forward_ending_signal travels as this one, queued by the process to
// itself with the forwarded signal's number in its value.
constexpr int forwarded_value_mark = 0x51000;
int forwarding_signal() {
  return SIGRTMIN;
}

// Set by Ctrl-C, however it came, once interrupts are caught; read between passes.
std::atomic<bool> interrupt_noted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void on_interrupt(int) {
  interrupt_noted.store(true);
}

// What SIGCONT runs, in the order the pieces registered it.
StepList resume_steps;

// A stack of its own for the crash handler, which a stack overflow would otherwise leave
// without one.
alignas(16) char crash_stack[64 * 1024];

// The ending signals and SIGCONT: held in every thread and taken by the watcher alone. A
// blocked SIGCONT still continues a stopped process; only its taking waits for the watcher.
sigset_t watched_set() {
  sigset_t set = ending_signal_set();
  sigaddset(&set, SIGCONT);
  return set;
}

void wait_for_ending_signal() {
  const sigset_t set = watched_set();
  for (;;) {
    siginfo_t info{};
    const int signal_number = ::sigwaitinfo(&set, &info);
    if (signal_number < 0) continue;
    if (signal_number == SIGCONT) {
      resume_steps.run_oldest_first();
      continue;
    }
    int status_signal = signal_number;
    if (signal_number == forwarding_signal() && info.si_code == SI_QUEUE &&
        info.si_pid == ::getpid() && (info.si_value.sival_int & ~0xFF) == forwarded_value_mark) {
      status_signal = info.si_value.sival_int & 0xFF;
    }
    end_process(ExitStatus::ended_by(status_signal));
  }
}

void on_crash_signal(int signal_number) {
  run_crash_steps();
  // The action went back to the default on entry (SA_RESETHAND). The signal, raised again, is
  // held until the handler returns; then it ends the process, before a faulting instruction
  // could run again.
  ::raise(signal_number);
}

void give_back_signals() noexcept {
  for (int i = 0; i < crash_count; ++i) {
    ::sigaction(crash_signals[i], &previous_crash[i], nullptr);
  }
  for (int i = 0; i < ignored_count; ++i) {
    ::sigaction(ignored_signals[i], &previous_ignored[i], nullptr);
  }
}

}  // namespace

sigset_t ending_signal_set() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : standard_ending_signals) {
    sigaddset(&set, signal_number);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    sigaddset(&set, signal_number);
  }
  return set;
}

void ignore_broken_pipes() noexcept {
  ::signal(SIGPIPE, SIG_IGN);
}

void catch_interrupts() noexcept {
  struct sigaction note;
  std::memset(&note, 0, sizeof note);
  note.sa_handler = on_interrupt;
  note.sa_flags = SA_RESTART;
  sigemptyset(&note.sa_mask);
  // The action found at start stays recorded in previous_ignored, and is given back at the end.
  ::sigaction(SIGINT, &note, nullptr);
}

void request_interrupt() noexcept {
  interrupt_noted.store(true);
}

bool interrupt_requested() noexcept {
  return interrupt_noted.load();
}

void register_resume_step(void (*step)() noexcept) noexcept {
  resume_steps.add(step);
}

bool forward_ending_signal(int signal_number) noexcept {
  if (!watcher_running.load()) return false;
  sigval value{};
  value.sival_int = forwarded_value_mark | (signal_number & 0xFF);
  return ::sigqueue(::getpid(), forwarding_signal(), value) == 0;
}

void take_over_signals() noexcept {
  if (taken_over) return;
  taken_over = true;
  take_over_ending();
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < ignored_count; ++i) {
    ::sigaction(ignored_signals[i], &ignore, &previous_ignored[i]);
  }

  stack_t stack{};
  stack.ss_sp = crash_stack;
  stack.ss_size = sizeof crash_stack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction crash;
  std::memset(&crash, 0, sizeof crash);
  crash.sa_handler = on_crash_signal;
  crash.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&crash.sa_mask);
  for (int i = 0; i < crash_count; ++i) {
    ::sigaction(crash_signals[i], &crash, &previous_crash[i]);
  }
  register_give_back(give_back_signals);

  const sigset_t set = watched_set();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  try {
    // The watcher lives as long as the process does.
    start_host_thread(wait_for_ending_signal).detach();
    watcher_running.store(true);
  } catch (const std::system_error&) {
    // Without a watcher the signals keep their default action, which still ends the run.
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
}

}  // namespace quorlane
