// The display thread's life: connect, wait to be opened, refresh until stopped, close.
#include "platform/display/refresh_loop.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "machine/exit_status.h"
#include "platform/console/bounded_write.h"
#include "platform/display/window.h"
#include "platform/process/termination.h"
#include "platform/process/threads.h"

namespace quorlane {
namespace {

// Where the display thread stands. The benchmark's thread moves it from connected to opening
// and asks for the end with `stop_requested`; the display thread makes every other move.
// Guarded by `phase_mutex`.
enum class Phase { idle, connecting, connected, opening, showing, ended };

std::mutex phase_mutex;
std::condition_variable phase_changed;
Phase phase = Phase::idle;
bool stop_requested = false;
// Each display thread's number; a thread left behind in a connect() that did not come back in
// time finds a newer number and moves nothing any more.
unsigned thread_generation = 0;
bool connect_timed_out = false;
bool open_timed_out = false;

DisplayBackend* shown_backend = nullptr;
CloseRequestHandler close_handler = nullptr;

// The thread object is made once and never destroyed: the process ends by _exit, possibly
// with a thread stuck inside a library, and a joinable std::thread must never be destroyed.
std::thread& display_thread() {
  static auto* thread = new std::thread;
  return *thread;
}
thread_local bool on_display_thread = false;
std::atomic<bool> backend_closed{false};

// Serialises the callers of stop_display_thread that are not the display thread.
std::mutex stop_mutex;
constexpr auto stop_wait_limit = std::chrono::milliseconds(1000);
// A display server that has not answered by then (a stopped X server) is no display.
constexpr auto connect_wait_limit = std::chrono::milliseconds(2000);

// Moves the phase, for the display thread of `generation` only.
bool move_to(Phase next, unsigned generation) {
  {
    std::lock_guard lock(phase_mutex);
    if (generation != thread_generation) return false;
    phase = next;
  }
  phase_changed.notify_all();
  return true;
}

// What the display thread does when it meets an exception: in a pass, the pass is dropped;
// one that escapes the thread's own set-up ends the program as a lost display does, with a
// line that says so.
[[noreturn]] void end_on_escaped_exception() noexcept {
  constexpr char line[] = "quorlane: the display was lost: it ran out of memory\n";
  write_within(2, line, sizeof line - 1, 100);
  end_process(ExitStatus::window_closed);
}

// Joins a display thread that has ended and makes the loop ready to be connected again.
// Called with neither mutex held, by a caller that holds stop_mutex or is the only one left.
void join_ended_thread() {
  display_thread().join();
  std::lock_guard lock(phase_mutex);
  phase = Phase::idle;
  stop_requested = false;
  backend_closed.store(false);
}

void close_backend_once() noexcept {
  if (!backend_closed.exchange(true)) shown_backend->close();
}

void refresh() {
  // Two frames: the one being taken and the one shown last. They are large, so they live on
  // the heap rather than on the display thread's stack.
  auto taken = std::make_unique<Frame>();
  auto shown = std::make_unique<Frame>();
  bool first = true;
  bool redraw = false;
  std::unique_lock lock(phase_mutex);
  while (!stop_requested) {
    lock.unlock();
    try {
      const DisplayEvents events = shown_backend->poll_events();
      if (events.close_requested) {
        close_handler();
        // A handler that returns leaves the window open: the loop goes on.
      }
      redraw = redraw || events.redraw;
      snapshot_frame(*taken);
      if (first || redraw || *taken != *shown) {
        if (!shown_backend->present(*taken)) break;
        std::swap(taken, shown);
        first = false;
        redraw = false;
      }
    } catch (const std::bad_alloc&) {
      // Out of memory for this frame: it is dropped, and the next pass presents again.
      redraw = true;
    }
    lock.lock();
    phase_changed.wait_for(lock, shown_backend->refresh_interval(), [] { return stop_requested; });
  }
}

void run_display_thread(unsigned generation) {
  on_display_thread = true;
  try {
    const bool connected = shown_backend->connect();
    if (!move_to(connected ? Phase::connected : Phase::ended, generation)) return;
    if (connected) {
      bool open_now = false;
      {
        std::unique_lock lock(phase_mutex);
        phase_changed.wait(lock, [] { return stop_requested || phase == Phase::opening; });
        open_now = !stop_requested;
      }
      // An open() that came back after the wait for it ended belongs to no run any more.
      if (open_now && shown_backend->open() && move_to(Phase::showing, generation)) {
        refresh();
        close_backend_once();
      }
    }
  } catch (...) {
    end_on_escaped_exception();
  }
  move_to(Phase::ended, generation);
}

}  // namespace

bool connect_on_display_thread(DisplayBackend& backend, CloseRequestHandler on_close) {
  std::unique_lock lock(phase_mutex);
  if (phase != Phase::idle) return phase == Phase::connected;
  shown_backend = &backend;
  close_handler = on_close;
  phase = Phase::connecting;
  stop_requested = false;
  connect_timed_out = false;
  const unsigned generation = ++thread_generation;
  try {
    display_thread() = start_host_thread([generation] { run_display_thread(generation); });
  } catch (const std::system_error&) {
    phase = Phase::ended;
    return false;
  }
  if (!phase_changed.wait_for(lock, connect_wait_limit,
                              [] { return phase != Phase::connecting; })) {
    // Left behind inside the host's library, where it may stay for good: it moves nothing
    // once it comes back, and the loop is ready for another backend.
    ++thread_generation;
    connect_timed_out = true;
    phase = Phase::idle;
    stop_requested = false;
    display_thread().detach();
    return false;
  }
  if (phase == Phase::connected) return true;
  lock.unlock();
  join_ended_thread();
  return false;
}

bool open_on_display_thread() {
  std::unique_lock lock(phase_mutex);
  if (phase == Phase::showing) return true;
  if (phase != Phase::connected || stop_requested) return false;
  phase = Phase::opening;
  phase_changed.notify_all();
  if (!phase_changed.wait_for(lock, display_open_wait_limit,
                              [] { return phase != Phase::opening; })) {
    // Left behind inside the host's library, as a connect() that does not come back is.
    ++thread_generation;
    open_timed_out = true;
    phase = Phase::ended;
    display_thread().detach();
    return false;
  }
  if (phase == Phase::showing) return true;
  lock.unlock();
  std::lock_guard stopping(stop_mutex);
  if (display_thread().joinable()) join_ended_thread();
  return false;
}

bool display_connect_timed_out() noexcept {
  std::lock_guard lock(phase_mutex);
  return connect_timed_out;
}

bool display_open_timed_out() noexcept {
  std::lock_guard lock(phase_mutex);
  return open_timed_out;
}

bool display_stop_requested() noexcept {
  std::lock_guard lock(phase_mutex);
  return stop_requested;
}

void stop_display_thread() noexcept {
  if (on_display_thread) {
    {
      std::lock_guard lock(phase_mutex);
      stop_requested = true;
    }
    close_backend_once();
    return;
  }
  std::lock_guard stopping(stop_mutex);
  std::unique_lock lock(phase_mutex);
  stop_requested = true;
  phase_changed.notify_all();
  if (!display_thread().joinable()) return;
  // A display thread that an end holds (it met the end of the program itself, and another
  // thread's end came first) is not waited for.
  const pthread_t thread = display_thread().native_handle();
  const auto give_up_at = std::chrono::steady_clock::now() + stop_wait_limit;
  bool ended = false;
  while (!(ended = phase == Phase::ended) && !parked_in_end(thread) &&
         std::chrono::steady_clock::now() < give_up_at) {
    phase_changed.wait_for(lock, std::chrono::milliseconds(5));
  }
  lock.unlock();
  if (!ended) {
    display_thread().detach();
    return;
  }
  join_ended_thread();
}

}  // namespace quorlane
