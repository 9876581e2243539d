// Whole writes to file descriptor 1.
#include "platform/console/standard_output.h"

#include <unistd.h>

#include <cerrno>

namespace quorlane {

void write_to_standard_output(std::string_view bytes) noexcept {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace quorlane
