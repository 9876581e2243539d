// The window display: an SDL window on a thread of its own. That thread makes every SDL call
// of the program, from initialising its video to closing the window; the drawing thread only
// writes video memory and never waits for it.
//
// Life cycle: connect_window_system (start-up) starts the thread, which initialises SDL's
// video and waits; open_window has it open the window and show the frame; close_window has
// it close the window and end. A thread whose connection failed has ended already.
#pragma once

#include <cstdint>

namespace quorlane {

// Starts the window thread; true when SDL's video initialised, that is when a display server
// answers. Idempotent.
bool connect_window_system();

// Opens the window (320 x 240 times `scale_factor`, resizable) and starts showing the frame
// in it. False, with no window open, when there is no connection or the window could not be
// made. `on_closed` is called on the window thread when the person closes the window.
bool open_window(int scale_factor, void (*on_closed)());

// Closes the window and ends the thread. On the window thread itself (a handler called from
// it) the window is closed in place and the thread ends once the handler returns.
// Idempotent, and safe without connect_window_system or open_window.
void close_window() noexcept;

// Whether the window is open and its keys reach the keyboard.
bool window_open() noexcept;

// Key presses seen in the window since it opened, and a wait until the window thread has
// taken every event that was queued when the wait began.
std::uint64_t window_key_presses() noexcept;
void wait_for_window_event_pass() noexcept;

}  // namespace quorlane
