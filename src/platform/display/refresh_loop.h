// The one refresh loop: a display thread that connects a backend, opens it, and then, a few
// dozen times a second, takes its events, snapshots the machine's screen and presents what
// changed. The benchmark's thread never waits for it.
#pragma once

#include <chrono>

#include "platform/display/display_backend.h"

namespace quorlane {

// What the loop does when the person closes the window: end the program (it does not
// return), on the display thread.
using CloseRequestHandler = void (*)();

// Starts the display thread, which calls backend.connect(); true when that was true. A loop
// that failed to connect has ended its thread already, and another backend may be tried. A
// connect() that has not come back within two seconds (a display server that does not
// answer) counts as false: its thread is left behind, and display_connect_timed_out says so.
bool connect_on_display_thread(DisplayBackend& backend, CloseRequestHandler on_close);
bool display_connect_timed_out() noexcept;

// How long open() may take: a window that is not shown by then (a window manager that never
// maps it, which SDL waits for) is not shown.
inline constexpr std::chrono::seconds display_open_wait_limit{5};

// Has the display thread open the backend and start refreshing; true once the first frame is
// on its way, false (the thread ended) when open() was false. An open() that has not come back
// within display_open_wait_limit counts as false: its thread is left behind, and
// display_open_timed_out says so.
bool open_on_display_thread();
bool display_open_timed_out() noexcept;

// Whether the loop has been asked to stop: a backend that waits for its link inside present()
// gives up on it.
bool display_stop_requested() noexcept;

// Stops the loop and has the display thread close the backend, waiting for it within a
// bound, and not at all for a display thread that an end holds (termination.h); a thread stuck
// inside the host's library is left behind, detached, for the end of the process. From the display
// thread itself (an end decided there) the backend is closed in place. Idempotent; does nothing
// before connect_on_display_thread. Once the thread has been joined, the loop may be connected
// again.
void stop_display_thread() noexcept;

}  // namespace quorlane
