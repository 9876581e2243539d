// The one way the program ends. Each piece of the platform registers the step that gives back
// what it took over, at the moment it takes it; every end (the normal end, an error report, a
// closed window, an ending signal, a refused option) runs the registered steps once, newest
// first, and then ends the process once. A crash, which ends in a signal handler, runs the
// steps registered as safe there instead, and then dies of its signal.
//
// An end decided on another thread than the benchmark's (a signal, the display) first stops
// the benchmark's thread where it stands, so that the run does nothing more meanwhile, and
// every end is bounded: whatever a step meets, the process ends within end_deadline_ms.
#pragma once

#include <pthread.h>

#include "machine/exit_status.h"

namespace quorlane {

using GiveBackStep = void (*)() noexcept;

// Adds `step` to the steps that every end runs; a step already registered is not added again.
// Called from the benchmark's thread, as each piece comes up.
// At most max_give_back_steps steps.
inline constexpr int max_give_back_steps = 16;
void register_give_back(GiveBackStep step) noexcept;

// Adds `step` to the steps that a crash runs (see run_crash_steps). Such a step must be
// async-signal-safe: it may run in a signal handler, on whichever thread the fault stopped, at
// any moment. It is usually registered beside a give-back step that does more. At most
// max_give_back_steps steps.
void register_crash_step(GiveBackStep step) noexcept;

// What a crash signal's handler runs before the process dies of the signal: every registered
// crash step once, newest first. Async-signal-safe. A second call, from a fault on another
// thread, waits (within a second) for the first call's steps to end and runs none itself.
void run_crash_steps() noexcept;

// The benchmark's thread is the calling one: an end decided on another thread stops it first
// (with a signal whose handler holds it until the process ends). Also starts the watch that
// bounds every end. Call once, from the benchmark's thread, before other threads start.
void take_over_ending() noexcept;

// The longest an end may take from its first step: past it, the crash steps run (they are
// bounded and async-signal-safe) and the process ends with the end's status all the same.
inline constexpr int end_deadline_ms = 3000;

// Runs every registered step once, in the reverse order of registration, then ends the process
// with `status` at once: no static destructors and no atexit handlers run, since another
// thread may still be at work. Callable from any thread. The first end wins: a later call from
// another thread holds that thread until the process ends under it (see parked_in_end); a call
// from inside a step (the same thread) ends the process at once with the first end's status.
[[noreturn]] void end_process(ExitStatus status) noexcept;

// The end of a child of fork that has not yet become a program of its own (before its exec, or
// where the exec failed): the steps it inherited give back what the parent holds, not what it
// took, so none runs. Async-signal-safe, as such a child may call nothing else.
[[noreturn]] void end_forked_child(ExitStatus status) noexcept;

// Whether `thread` is held by an end: a later caller of end_process, or the benchmark's thread
// stopped by one. Nothing need wait for such a thread.
bool parked_in_end(pthread_t thread) noexcept;

// Whether the benchmark's thread does nothing more: it is the one ending the program, or an end
// decided elsewhere has stopped it. A step that reads the benchmark's own state (its buffered
// output) does so only then.
bool benchmark_thread_at_rest() noexcept;

}  // namespace quorlane
