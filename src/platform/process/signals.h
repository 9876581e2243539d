// The signals of a run: keys and a closed output do not interrupt it, and SIGTERM and SIGHUP
// end it at once, with the screen given back.
#pragma once

namespace quorlane {

// SIGINT, SIGQUIT and SIGTSTP (Ctrl-C, Ctrl-\ and Ctrl-Z at a terminal) and SIGPIPE (a reader
// that went away) are ignored; SIGTERM and SIGHUP are blocked in every thread started from
// here on and waited for by a thread of their own, which ends the program with 128 + the
// signal's number. The previous actions are given back at the end. Call from the benchmark's
// thread before any other thread is started.
void take_over_signals() noexcept;

}  // namespace quorlane
