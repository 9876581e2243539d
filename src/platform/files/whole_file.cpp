// A temporary file beside the target, renamed over it once complete.
#include "platform/files/whole_file.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/process/termination.h"

namespace quorlane {
namespace {

// The temporary file being written, where an end that comes in the middle (a signal, the
// terminal going away, on another thread) finds it to remove it. The files are written one
// at a time, by the benchmark's thread.
char pending_temporary[PATH_MAX];
std::atomic<bool> temporary_pending{false};

void remove_pending_temporary() noexcept {
  if (temporary_pending.exchange(false)) ::unlink(pending_temporary);
}

void note_pending_temporary(const std::string& name) noexcept {
  if (name.size() >= sizeof pending_temporary) return;
  std::memcpy(pending_temporary, name.c_str(), name.size() + 1);
  temporary_pending.store(true);
  register_give_back(remove_pending_temporary);
}

}  // namespace

bool write_whole_file(const std::string& path,
                      const std::function<bool(std::FILE* file)>& write) noexcept {
  std::string temporary;
  try {
    temporary = path + ".XXXXXX";
  } catch (...) {
    return false;  // out of memory: nothing has been created yet
  }
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  note_pending_temporary(temporary);
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(temporary.c_str());
    temporary_pending.store(false);
    return false;
  }
  // mkstemp creates the file readable by its owner only; the output gets the mode of any new
  // file. The umask can only be read by setting it, so it is put straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool written = false;
  try {
    written = write(file);
  } catch (...) {
    written = false;
  }
  written = std::fflush(file) == 0 && written;
  written = ::fchmod(fd, 0666 & ~mask) == 0 && written;
  written = ::fsync(fd) == 0 && written;
  written = std::fclose(file) == 0 && written;
  written = written && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) ::unlink(temporary.c_str());
  temporary_pending.store(false);
  return written;
}

}  // namespace quorlane
