// The host's own threads (the display's, the signal watcher's): started with every signal
// blocked but the faults that a thread raises itself, so that the signals of a run are always
// taken where the program expects them and never interrupt SDL or a write to the terminal
// halfway, and with the arithmetic traps masked, which only the benchmark's thread runs with.
#pragma once

#include <functional>
#include <thread>

namespace quorlane {

// Starts `body` on a new thread whose signal mask holds every signal but SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGTRAP and SIGSYS from its first instruction; the calling thread's mask is
// unchanged. Throws std::system_error as std::thread does.
std::thread start_host_thread(std::function<void()> body);

}  // namespace quorlane
