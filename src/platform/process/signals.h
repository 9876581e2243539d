// The signals of a run: keys, a closed output and the terminal's job control do not
// interrupt it; every other signal that would end the process ends it at once, with the
// screen given back; a crash gives back what it can before it dies.
#pragma once

#include <signal.h>

namespace quorlane {

// Takes the signals over, each by what its default action would do to a run:
//  - SIGINT, SIGQUIT and SIGTSTP (Ctrl-C, Ctrl-\ and Ctrl-Z at a terminal), SIGPIPE (a reader
//    that went away), SIGTTIN and SIGTTOU (a run in the background that reads the terminal,
//    writes to it or sets it) are ignored: a run never stops with the terminal changed;
//  - SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP and SIGSYS, the faults, run the crash steps
//    (termination.h) and then end the process by the same signal;
//  - every other signal whose default ends the process (SIGTERM, SIGHUP, SIGUSR1, SIGALRM,
//    SIGXCPU, the real-time signals, ...) is blocked in every thread started from here on and
//    waited for by a thread of its own, which ends the program with 128 + its number.
//  - SIGCONT, after a stop from outside (SIGSTOP, which cannot be caught), runs the resume
//    steps, which take over again what the stop gave to the shell;
// SIGFPE is the arithmetic trap's (arithmetic.h). The previous actions are given back at the
// end. Call from the benchmark's thread before any other thread is started.
void take_over_signals() noexcept;

// Ctrl-C as a request to stop a series of passes once the pass under way has ended: from here
// on SIGINT notes the request (interrupt_requested) instead of being ignored. It never cuts a
// pass. Call from the benchmark's thread, after take_over_signals.
void catch_interrupts() noexcept;

// Notes the request as SIGINT does: for the Ctrl-C key of a display that reads its own keys.
// From any thread; async-signal-safe.
void request_interrupt() noexcept;

// Whether an interrupt has been requested since start-up.
bool interrupt_requested() noexcept;

// The signals that end a run at once (see take_over_signals): the standard ones whose default
// ends the process, but for the faults, SIGFPE and those ignored, and the real-time ones.
sigset_t ending_signal_set() noexcept;

// SIGPIPE ignored: a write to a pipe whose reader went away fails instead of ending the
// process. Call first thing, before anything is written.
void ignore_broken_pipes() noexcept;

// Adds `step` to what SIGCONT runs, on the thread that waits for the signals; at most
// max_give_back_steps steps.
void register_resume_step(void (*step)() noexcept) noexcept;

// Ends the program as `signal_number` would have, from a signal handler: hands the signal to
// the thread that waits for the ending signals. False, with nothing done, when there is no
// such thread. Async-signal-safe.
bool forward_ending_signal(int signal_number) noexcept;

}  // namespace quorlane
