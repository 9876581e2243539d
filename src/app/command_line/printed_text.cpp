// Standard output through stdio, flushed, with the reason a write failed.
#include "app/command_line/printed_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/process/standard_streams.h"

namespace quorlane {

bool print_text(const std::string& text) {
  int error = 0;
  if (standard_stream_was_closed(STDOUT_FILENO)) {
    error = EBADF;
  } else {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
      error = errno != 0 ? errno : EIO;
    }
  }
  if (error == 0) return true;
  std::fprintf(stderr, "quorlane: write error: %s\n", std::strerror(error));
  return false;
}

}  // namespace quorlane
