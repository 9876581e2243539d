// The registered give-back steps, the process's one exit, the stop of the benchmark's thread
// and the watch that bounds every end.
#include "platform/process/termination.h"

#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/process/step_list.h"

namespace quorlane {
namespace {

// Filled by the platform's pieces as they come up, read by whichever thread ends the program
// (or by a signal handler).
StepList give_back_steps;
StepList crash_steps;
// 0 before a crash, 1 while its steps run, 2 once they have run.
std::atomic<int> crash_steps_state{0};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int crash_wait_limit_ms = 1000;

std::atomic<bool> ending{false};
std::atomic<int> first_exit_status{0};
thread_local bool ending_on_this_thread = false;

// The benchmark's thread, known from take_over_ending on. The signal that stops it is one
// whose default does nothing, sent to that thread alone; one sent by anybody else, or before
// an end asked for it, keeps doing nothing.
constexpr int stop_signal = SIGURG;
pthread_t benchmark_thread{};
std::atomic<bool> benchmark_known{false};
std::atomic<bool> benchmark_stop_asked{false};
std::atomic<bool> benchmark_parked{false};
// A stopped thread answers within microseconds; one that does not (stuck where signals wait)
// is not waited for longer than this.
constexpr int benchmark_stop_wait_ms = 200;

// The threads that an end holds, for parked_in_end.
constexpr int max_parked_threads = 8;
std::atomic<pthread_t> parked_threads[max_parked_threads]{};
std::atomic<int> parked_count{0};
static_assert(std::atomic<pthread_t>::is_always_lock_free);

// The watch over every end: a thread that sleeps until an end begins, then gives that end
// end_deadline_ms before it ends the process itself.
sem_t end_began;
std::atomic<bool> deadline_watched{false};

void sleep_milliseconds(long count) noexcept {
  timespec left{count / 1000, (count % 1000) * 1'000'000};
  while (::nanosleep(&left, &left) != 0) {
  }
}

bool on_benchmark_thread() noexcept {
  return benchmark_known.load() && ::pthread_equal(::pthread_self(), benchmark_thread) != 0;
}

// Holds the calling thread until the process ends: every signal blocked, so that nothing
// runs on it again. Async-signal-safe.
[[noreturn]] void park_this_thread() noexcept {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  const int slot = parked_count.fetch_add(1);
  if (slot < max_parked_threads) parked_threads[slot].store(::pthread_self());
  if (on_benchmark_thread()) benchmark_parked.store(true);
  for (;;)
    ::pause();
}

void on_stop_signal(int, siginfo_t* info, void*) {
  if (!benchmark_stop_asked.load() || info == nullptr || info->si_pid != ::getpid()) return;
  park_this_thread();
}

void stop_benchmark_thread() noexcept {
  if (!benchmark_known.load() || on_benchmark_thread()) return;
  benchmark_stop_asked.store(true);
  if (::pthread_kill(benchmark_thread, stop_signal) != 0) return;
  for (int waited = 0; !benchmark_parked.load() && waited < benchmark_stop_wait_ms; ++waited) {
    sleep_milliseconds(1);
  }
}

void* watch_end_deadline(void*) {
  while (::sem_wait(&end_began) != 0) {
  }
  sleep_milliseconds(end_deadline_ms);
  run_crash_steps();
  ::_exit(first_exit_status.load());
}

}  // namespace

void register_give_back(GiveBackStep step) noexcept {
  give_back_steps.add(step);
}

void register_crash_step(GiveBackStep step) noexcept {
  crash_steps.add(step);
}

void run_crash_steps() noexcept {
  int expected = 0;
  if (crash_steps_state.compare_exchange_strong(expected, 1)) {
    crash_steps.run_newest_first();
    crash_steps_state.store(2);
    return;
  }
  // A fault on a second thread waits, within a bound, for the first to have given things back
  // before it ends the process under it.
  for (int waited = 0; crash_steps_state.load() == 1 && waited < crash_wait_limit_ms; ++waited) {
    sleep_milliseconds(1);
  }
}

void take_over_ending() noexcept {
  if (benchmark_known.load()) return;
  benchmark_thread = ::pthread_self();
  struct sigaction stop;
  std::memset(&stop, 0, sizeof stop);
  stop.sa_sigaction = on_stop_signal;
  stop.sa_flags = SA_SIGINFO | SA_RESTART;
  sigfillset(&stop.sa_mask);
  ::sigaction(stop_signal, &stop, nullptr);
  benchmark_known.store(true);

  if (::sem_init(&end_began, 0, 0) != 0) return;
  // The watch takes no signal: they stay where the rest of the program expects them.
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_attr_t attributes;
  pthread_t watch{};
  if (::pthread_attr_init(&attributes) == 0) {
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, 64 * 1024);
    deadline_watched.store(::pthread_create(&watch, &attributes, watch_end_deadline, nullptr) == 0);
    ::pthread_attr_destroy(&attributes);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void end_process(ExitStatus status) noexcept {
  if (ending.exchange(true)) {
    if (ending_on_this_thread) ::_exit(first_exit_status.load());
    park_this_thread();
  }
  ending_on_this_thread = true;
  first_exit_status.store(status.code());
  if (deadline_watched.load()) ::sem_post(&end_began);
  stop_benchmark_thread();
  give_back_steps.run_newest_first();
  ::_exit(status.code());
}

void end_forked_child(ExitStatus status) noexcept {
  ::_exit(status.code());
}

bool parked_in_end(pthread_t thread) noexcept {
  const int count = std::min(parked_count.load(), max_parked_threads);
  for (int i = 0; i < count; ++i) {
    if (::pthread_equal(parked_threads[i].load(), thread) != 0) return true;
  }
  return false;
}

bool benchmark_thread_at_rest() noexcept {
  return !benchmark_known.load() || on_benchmark_thread() || benchmark_parked.load();
}

}  // namespace quorlane
