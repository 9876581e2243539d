// Output files written by the kind of their target, and the end's steps for them.
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/console/shown_text.h"
#include "platform/files/output_target.h"
#include "platform/files/temporary_file.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// Goes on after short writes until nothing is left, so true means that every byte was taken. Empty
// `bytes` succeed without a call to write, and `error` is set only on failure.
bool write_all(int fd, std::string_view bytes, int& error) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing leaves no errno of its own, so it counts as EIO; going on would
    // loop for ever.
    if (written <= 0) {
      error = written < 0 ? errno : EIO;
      return false;
    }
    // If 4096 of 10000 bytes were taken, the next turn offers the remaining 5904.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A replaced file keeps what it can of the one it replaces: its owner and group where the
// process may give them (root; a group of its own), then its mode, the mode last since a
// change of owner clears the set-user-ID bit.
void copy_owner_and_mode(int fd, const struct stat& replaced) noexcept {
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
    [[maybe_unused]] const int group_only = ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  }
  ::fchmod(fd, replaced.st_mode & 07777);
}

// Why no temporary could be made beside the target. A folder that is there but takes no new
// file is the cause, not the target, which may well be there and writable: a read-only folder,
// and /proc or /sys, whose folders answer "No such file or directory" or "Permission denied"
// to any name made in them. The first is left out: it would say that the target is missing.
std::string temporary_problem(const Place& place, int error, bool refused_by_folder) {
  if (!refused_by_folder) return std::strerror(error);
  std::string problem = "the folder '" + shown_escaped(place.folder) + "' takes no new files";
  if (error != ENOENT) problem += std::string(": ") + std::strerror(error);
  return problem;
}

void give_back_output_files() noexcept {
  remove_temporaries(true);
}

}  // namespace

// The source is left with -1, so just one object closes the descriptor.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      kept_fd_(std::exchange(other.kept_fd_, -1)),
      identified_(other.identified_),
      device_(other.device_),
      inode_(other.inode_),
      new_name_(std::move(other.new_name_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (kept_fd_ >= 0) ::close(kept_fd_);
    path_ = std::move(other.path_);
    kept_fd_ = std::exchange(other.kept_fd_, -1);
    identified_ = other.identified_;
    device_ = other.device_;
    inode_ = other.inode_;
    new_name_ = std::move(other.new_name_);
  }
  return *this;
}

OutputFile::~OutputFile() {
  if (kept_fd_ >= 0) ::close(kept_fd_);
}

bool OutputFile::check(std::string& problem) {
  if (path_.empty()) {
    problem = std::strerror(ENOENT);
    return false;
  }
  const Target target = look_at(path_);
  if (target.kind == Kind::refused) {
    problem = target.problem;
    return false;
  }
  if (target.kind == Kind::own_stream) {
    identified_ = true;
    device_ = target.info.st_dev;
    inode_ = target.info.st_ino;
    return true;
  }
  if (target.kind == Kind::straight) {
    const int fd = open_straight(path_, target, false, problem);
    if (fd < 0) return false;
    if (target.kept_open) {
      kept_fd_ = fd;
    } else {
      ::close(fd);
    }
    identified_ = true;
    device_ = target.info.st_dev;
    inode_ = target.info.st_ino;
    return true;
  }
  struct stat folder;
  if (::stat(target.place.folder.c_str(), &folder) != 0) {
    problem = std::strerror(errno);
    return false;
  }
  Temporary probe;
  int error = 0;
  bool refused_by_folder = false;
  if (!probe.create(target.place.folder, error, refused_by_folder)) {
    problem = temporary_problem(target.place, error, refused_by_folder);
    return false;
  }
  probe.discard();
  if (target.exists && replacing_is_forbidden(target, folder)) {
    problem = std::strerror(EPERM);
    return false;
  }
  identified_ = true;
  device_ = target.exists ? target.info.st_dev : folder.st_dev;
  inode_ = target.exists ? target.info.st_ino : folder.st_ino;
  new_name_ = target.exists ? std::string() : target.place.name;
  return true;
}

bool OutputFile::same_file_as(const OutputFile& other) const noexcept {
  // Without the two flags, a pair of unchecked files would match on their zero defaults.
  return identified_ && other.identified_ && device_ == other.device_ && inode_ == other.inode_ &&
         new_name_ == other.new_name_;
}

bool OutputFile::write(std::string_view bytes, std::string& reason) noexcept {
  try {
    int error = 0;
    if (kept_fd_ >= 0) {
      const bool written = write_all(kept_fd_, bytes, error);
      const bool closed = ::close(kept_fd_) == 0;
      if (written && !closed) error = errno;
      kept_fd_ = -1;
      if (!written || !closed) reason = std::strerror(error);
      return written && closed;
    }
    const Target target = look_at(path_);
    if (target.kind == Kind::refused) {
      reason = target.problem;
      return false;
    }
    if (target.kind == Kind::own_stream) {
      // Written where the stream stands (after the transcript on standard output), and the
      // stream stays open.
      if (write_all(target.stream_fd, bytes, error)) return true;
      reason = std::strerror(error);
      return false;
    }
    if (target.kind == Kind::straight) {
      const int fd = open_straight(path_, target, true, reason);
      if (fd < 0) return false;
      const bool written = write_all(fd, bytes, error);
      const bool closed = ::close(fd) == 0;
      if (written && !closed) error = errno;
      if (!written || !closed) reason = std::strerror(error);
      return written && closed;
    }
    Temporary temporary;
    bool refused_by_folder = false;
    if (!temporary.create(target.place.folder, error, refused_by_folder)) {
      reason = temporary_problem(target.place, error, refused_by_folder);
      return false;
    }
    if (target.exists) copy_owner_and_mode(temporary.fd(), target.info);
    if (write_all(temporary.fd(), bytes, error) && temporary.finish(error) &&
        temporary.rename_to(target.place.name, error)) {
      return true;
    }
    reason = std::strerror(error);
    return false;
  } catch (...) {
    reason = std::strerror(ENOMEM);
    return false;
  }
}

// Belongs before the first check(), which already makes a temporary file that an early end would
// have to remove.
void take_over_output_files() noexcept {
  register_give_back(give_back_output_files);
  register_crash_step(remove_temporaries_after_crash);
}

}  // namespace quorlane
