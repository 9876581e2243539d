// Classifying an output file's path: links followed, the process's own streams recognised.
#include "platform/files/output_target.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorlane {
namespace {

constexpr int max_symlinks_followed = 40;  // as the kernel follows them

Place split(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Where a chain of symlinks from `path` ends, following the text of each link, so that the
// file at its end is replaced and the links stay links. False with `error` after too many.
bool follow_links(std::string path, Place& place, int& error) {
  for (int followed = 0; followed <= max_symlinks_followed; ++followed) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      place = split(path);
      return true;
    }
    std::string text(PATH_MAX, '\0');
    const ssize_t size = ::readlink(path.c_str(), text.data(), text.size());
    if (size < 0) {
      error = errno;
      return false;
    }
    text.resize(static_cast<std::size_t>(size));
    path = text.starts_with('/') ? text : split(path).folder + "/" + text;
  }
  error = ELOOP;
  return false;
}

Target refused(std::string problem) {
  Target target;
  target.problem = std::move(problem);
  return target;
}

Target refused_by(int error) {
  return refused(std::strerror(error));
}

bool ordinary_name(const std::string& name) {
  return !name.empty() && name != "." && name != "..";
}

// The descriptor that `path` names by one of the names the kernel gives the process's own
// descriptors, or -1.
int named_descriptor(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  const std::string own_folders[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                     "/proc/" + std::to_string(::getpid()) + "/fd/"};
  for (const std::string& folder : own_folders) {
    if (!path.starts_with(folder)) continue;
    const std::string number = path.substr(folder.size());
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      return -1;
    }
    return std::stoi(number);
  }
  return -1;
}

// Follows the chain of links from `path` as far as it names one of the process's own
// descriptors; that descriptor, or -1.
int own_descriptor(std::string path) {
  for (int followed = 0; followed <= max_symlinks_followed; ++followed) {
    if (const int fd = named_descriptor(path); fd >= 0) return fd;
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return -1;
    std::string text(PATH_MAX, '\0');
    const ssize_t size = ::readlink(path.c_str(), text.data(), text.size());
    if (size < 0) return -1;
    text.resize(static_cast<std::size_t>(size));
    path = text.starts_with('/') ? text : split(path).folder + "/" + text;
  }
  return -1;
}

bool has_file_owner_capability() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

}  // namespace

Target look_at(const std::string& path) {
  Target target;
  if (const int fd = own_descriptor(path); fd >= 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fstat(fd, &target.info) != 0) return refused_by(EBADF);
    if ((flags & O_ACCMODE) == O_RDONLY) return refused("it is open for reading only");
    target.kind = Kind::own_stream;
    target.exists = true;
    target.stream_fd = fd;
    return target;
  }
  if (::stat(path.c_str(), &target.info) != 0) {
    if (errno != ENOENT) return refused_by(errno);
    // A new name, perhaps at the end of a symlink that leads to nothing yet.
    int error = 0;
    if (!follow_links(path, target.place, error)) return refused_by(error);
    if (!ordinary_name(target.place.name)) return refused_by(EISDIR);
    target.kind = Kind::whole;
    return target;
  }
  target.exists = true;
  const mode_t mode = target.info.st_mode;
  if (S_ISDIR(mode)) return refused_by(EISDIR);
  if (S_ISSOCK(mode)) return refused("it is a socket");
  target.kind = Kind::straight;
  if (!S_ISREG(mode)) {
    target.kept_open = true;
    return target;
  }
  // A regular file is replaced where the chain of links to it ends, unless that chain names
  // no path of its own (/proc/self/fd/N for a file that has been removed): then it is written
  // into as it is.
  int error = 0;
  struct stat end;
  if (follow_links(path, target.place, error) && ordinary_name(target.place.name) &&
      ::lstat((target.place.folder + "/" + target.place.name).c_str(), &end) == 0 &&
      end.st_dev == target.info.st_dev && end.st_ino == target.info.st_ino) {
    target.kind = Kind::whole;
  }
  return target;
}

int open_straight(const std::string& path, const Target& target, bool for_writing,
                  std::string& problem) {
  const int truncate = for_writing && S_ISREG(target.info.st_mode) ? O_TRUNC : 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | truncate);
  if (fd < 0) {
    problem = errno == ENXIO && S_ISFIFO(target.info.st_mode) ? "it is a FIFO with no reader"
                                                              : std::strerror(errno);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool replacing_is_forbidden(const Target& target, const struct stat& folder) {
  struct statx flags;
  if (::statx(AT_FDCWD, (target.place.folder + "/" + target.place.name).c_str(),
              AT_SYMLINK_NOFOLLOW, 0, &flags) == 0 &&
      (flags.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0) {
    return true;
  }
  const uid_t user = ::geteuid();
  return (folder.st_mode & S_ISVTX) != 0 && target.info.st_uid != user && folder.st_uid != user &&
         !has_file_owner_capability();
}

}  // namespace quorlane
