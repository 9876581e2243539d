// The signals a run takes over: keys and a closed output do not interrupt it, and SIGTERM
// and SIGHUP end it at once, with the screen given back.
#pragma once

namespace quorlane {

// Called, on a thread of its own, with the exit status 128 + the signal's number; it ends
// the process and does not return.
using HostEndRequest = void (*)(int exit_status);

// SIGINT, SIGQUIT and SIGTSTP (Ctrl-C, Ctrl-\ and Ctrl-Z at a terminal) and SIGPIPE (a reader
// that went away) are ignored; SIGTERM and SIGHUP are blocked in every thread started from
// here on and waited for by one thread that calls `end_request`. The previous actions and
// mask are kept. Call from the main thread before any other thread is started.
void take_over_signals(HostEndRequest end_request) noexcept;

// Puts back the actions of the ignored signals as they were found.
void give_back_signals() noexcept;

}  // namespace quorlane
