// The one way the program ends. Each piece of the platform registers the step that gives back
// what it took over, at the moment it takes it; every end (the normal end, an error report, a
// closed window, an ending signal, a refused option) runs the registered steps once, newest
// first, and then ends the process once. A crash, which ends in a signal handler, runs the
// steps registered as safe there instead, and then dies of its signal.
#pragma once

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

// Runs every registered step once, in the reverse order of registration, then ends the process
// with `exit_status` at once: no static destructors and no atexit handlers run, since another
// thread may still be at work. Callable from any thread. The first end wins: a later call from
// another thread waits for the process to end under it; a call from inside a step (the same
// thread) ends the process at once with the first end's status.
[[noreturn]] void end_process(int exit_status) noexcept;

}  // namespace quorlane
