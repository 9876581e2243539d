// The display thread's life: connect, wait to be opened, refresh until stopped, close.
#include "platform/display/refresh_loop.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

void move_to(Phase next) {
  {
    std::lock_guard lock(phase_mutex);
    phase = next;
  }
  phase_changed.notify_all();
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
  std::unique_lock lock(phase_mutex);
  while (!stop_requested) {
    lock.unlock();
    const DisplayEvents events = shown_backend->poll_events();
    if (events.close_requested) {
      close_handler();
      // A handler that returns leaves the window open: the loop goes on.
    }
    snapshot_frame(*taken);
    if (first || events.redraw || *taken != *shown) {
      if (!shown_backend->present(*taken)) break;
      std::swap(taken, shown);
      first = false;
    }
    lock.lock();
    phase_changed.wait_for(lock, shown_backend->refresh_interval(), [] { return stop_requested; });
  }
}

void run_display_thread() {
  on_display_thread = true;
  const bool connected = shown_backend->connect();
  move_to(connected ? Phase::connected : Phase::ended);
  if (connected) {
    bool open_now = false;
    {
      std::unique_lock lock(phase_mutex);
      phase_changed.wait(lock, [] { return stop_requested || phase == Phase::opening; });
      open_now = !stop_requested;
    }
    if (open_now && shown_backend->open()) {
      move_to(Phase::showing);
      refresh();
      close_backend_once();
    }
  }
  move_to(Phase::ended);
}

}  // namespace

bool connect_on_display_thread(DisplayBackend& backend, CloseRequestHandler on_close) {
  std::unique_lock lock(phase_mutex);
  if (phase != Phase::idle) return phase == Phase::connected;
  shown_backend = &backend;
  close_handler = on_close;
  phase = Phase::connecting;
  stop_requested = false;
  try {
    display_thread() = start_host_thread(run_display_thread);
  } catch (const std::system_error&) {
    phase = Phase::ended;
    return false;
  }
  phase_changed.wait(lock, [] { return phase != Phase::connecting; });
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
  phase_changed.wait(lock, [] { return phase != Phase::opening; });
  if (phase == Phase::showing) return true;
  lock.unlock();
  std::lock_guard stopping(stop_mutex);
  if (display_thread().joinable()) join_ended_thread();
  return false;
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
  const bool ended =
      phase_changed.wait_for(lock, stop_wait_limit, [] { return phase == Phase::ended; });
  lock.unlock();
  if (!ended) {
    display_thread().detach();
    return;
  }
  join_ended_thread();
}

}  // namespace quorlane
