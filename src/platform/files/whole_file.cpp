// A temporary file beside the target, renamed over it once complete.
#include "platform/files/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quorlane {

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
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(temporary.c_str());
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
  return written;
}

}  // namespace quorlane
