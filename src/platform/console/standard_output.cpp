// Whole writes to file descriptor 1.
#include "platform/console/standard_output.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quorlane {
namespace {

// The call under way, as far as it has come: written by the writing thread after each write,
// read by an end that has stopped that thread.
std::atomic<bool> writing{false};
std::atomic<const char*> writing_bytes{nullptr};
std::atomic<std::size_t> writing_size{0};
std::atomic<std::size_t> writing_done{0};

}  // namespace

void write_to_standard_output(std::string_view bytes) noexcept {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  writing_bytes.store(next);
  writing_size.store(left);
  writing_done.store(0);
  writing.store(true);
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      // A description that the terminal display made non-blocking: waited for as a blocking
      // write would wait.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      break;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
    writing_done.store(bytes.size() - left);
  }
  writing.store(false);
}

bool standard_output_write_interrupted(std::string_view& unwritten) noexcept {
  if (!writing.load()) return false;
  const std::size_t done = writing_done.load();
  unwritten = {writing_bytes.load() + done, writing_size.load() - done};
  return true;
}

}  // namespace quorlane
