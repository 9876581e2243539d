// Reading a report's text to its end: a pipe whose writer lives is waited for, while a FIFO that
// nothing writes to and a terminal are given up on after a bound.
#include "app/compare/report_input.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <string_view>

namespace quorlane {
namespace {

// How long a FIFO may take to be opened by a writer, and a terminal or another device that
// has nothing to read to come to its end, from the opening.
constexpr std::chrono::milliseconds report_wait{500};

// The descriptor, other than `reading`, on which this process holds the pipe `pipe` open for
// writing, or -1: as long as it does, the pipe cannot come to its end. The descriptors are
// those that /proc lists; without /proc, none is known.
int own_writing_descriptor(const struct stat& pipe, int reading) {
  DIR* const folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    int fd = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (error != std::errc() || end != name.data() + name.size() || fd == reading ||
        fd == ::dirfd(folder)) {
      continue;
    }
    struct stat other {};
    if (::fstat(fd, &other) != 0 || other.st_dev != pipe.st_dev || other.st_ino != pipe.st_ino) {
      continue;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
      found = fd;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

}  // namespace

std::optional<std::string> report_input_text(const std::string& path, std::string& reason,
                                             std::optional<FileIdentity>& file) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + report_wait;
  const auto fail = [fd, &reason](std::string why) {
    reason = std::move(why);
    ::close(fd);
    return std::nullopt;
  };
  struct stat status {};
  if (::fstat(fd, &status) != 0) return fail(std::strerror(errno));
  file = FileIdentity{.device = static_cast<std::uint64_t>(status.st_dev),
                      .inode = static_cast<std::uint64_t>(status.st_ino)};
  const bool pipe = S_ISFIFO(status.st_mode);
  if (pipe) {
    if (const int own = own_writing_descriptor(status, fd); own >= 0) {
      return fail("this command holds it open for writing itself (descriptor " +
                  std::to_string(own) + "), so it would never end");
    }
  }
  const std::string within = " within " + std::to_string(report_wait.count()) + " ms";
  // Until a writer has held it open, a FIFO reads as ended without being so.
  bool writer_seen = false;
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      writer_seen = true;
      text.append(buffer, static_cast<std::size_t>(got));
      if (text.size() > max_report_bytes) {
        return fail("it is larger than a report can be (over " +
                    std::to_string(max_report_bytes >> 20) + " MiB)");
      }
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EAGAIN) return fail(std::strerror(errno));
    if (got < 0 && pipe) {
      // A writer holds the pipe open and has written nothing yet: from here on each read waits
      // for it, for as long as it takes.
      writer_seen = true;
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return fail(std::strerror(errno));
      }
      continue;
    }
    if (got == 0 && (!pipe || writer_seen)) break;
    // A FIFO that no writer has opened yet, or a terminal or a device with nothing to read:
    // waited for until the deadline.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return fail(got == 0 ? "nothing opened it for writing" + within
                           : "it did not come to its end" + within);
    }
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return fail(std::strerror(errno));
    // A FIFO hangs up once a writer that came has gone: what it reads from then is its end.
    if (ready > 0 && (readable.revents & POLLHUP) != 0) writer_seen = true;
  }
  ::close(fd);
  return text;
}

}  // namespace quorlane
