// The threads of the displays: started with every signal blocked, so that the signals of a
// run (SIGTERM and SIGHUP waited for, Ctrl-C ignored) are always taken by the program's own
// threads and never interrupt SDL or a write to the terminal halfway.
#pragma once

#include <functional>
#include <thread>

namespace quorlane {

// Starts `body` on a new thread whose signal mask is full from its first instruction; the
// calling thread's mask is unchanged. Throws std::system_error as std::thread does.
std::thread start_display_thread(std::function<void()> body);

}  // namespace quorlane
