// Non-blocking writes with poll, under a deadline on the monotonic clock, that no terminal stops.
#include "platform/console/bounded_write.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace quorlane {
namespace {

long long now_ms() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

std::size_t write_within(int fd, const char* bytes, std::size_t count, int bound_ms) noexcept {
  // A run in the background of a terminal set to stop its background writers (stty tostop)
  // is never stopped by it, not even once the end has given the signals their actions back:
  // with SIGTTOU blocked, the kernel lets the write through.
  sigset_t stop_signal, mask_before;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGTTOU);
  const bool masked = ::pthread_sigmask(SIG_BLOCK, &stop_signal, &mask_before) == 0;
  const int flags = ::fcntl(fd, F_GETFL);
  const bool made_nonblocking =
      flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  const long long give_up_at = now_ms() + bound_ms;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t written = ::write(fd, bytes + done, count - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    const long long left = give_up_at - now_ms();
    if (left <= 0) break;
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(left));
  }
  if (made_nonblocking) ::fcntl(fd, F_SETFL, flags);
  if (masked) ::pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  return done;
}

}  // namespace quorlane
