// Output files by the kind of their target, the temporaries that every end removes, and the
// failures told at the end.
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/console/shown_text.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

// --- Temporary files ---------------------------------------------------------------------
//
// A temporary's name is eight characters, a dot and seven random letters or digits: that fits
// wherever any name fits (the shortest limit of a file system that Linux writes to is 14), so
// the temporary of a target whose name is as long as the folder allows fits beside it too.
constexpr std::size_t temporary_name_length = 8;

// The temporaries being written, in fixed storage: a give-back step or a crash handler removes
// them with unlinkat alone, from whichever thread ends the program. A slot is free, being
// filled by its writer, or named (a file of that name, which the writer made, may exist in
// that folder). Its fields are atomics, as the end reads them while the writer may be at work.
enum SlotState : int { slot_free, slot_filling, slot_named };
using TemporaryName = std::array<char, temporary_name_length + 1>;
struct TemporarySlot {
  std::atomic<int> state{slot_free};
  std::atomic<int> folder{-1};
  std::array<std::atomic<char>, temporary_name_length + 1> name{};
};
// The screenshot and the report are written one after the other; two slots leave room for both.
TemporarySlot temporary_slots[2];
// Set by the end: no temporary is made from then on. The end waits for those being made.
std::atomic<bool> temporaries_closed{false};
std::atomic<int> temporaries_being_made{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<char>::is_always_lock_free);
constexpr int creation_wait_limit_ms = 200;

TemporaryName random_name() noexcept {
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, temporary_name_length> noise{};
  if (::getrandom(noise.data(), noise.size(), GRND_NONBLOCK) !=
      static_cast<ssize_t>(noise.size())) {
    // Early in boot the kernel's pool may not be ready; the clock still tells names apart, and
    // O_EXCL refuses any that is taken.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
                          static_cast<std::uint64_t>(::getpid());
    for (unsigned char& byte : noise) {
      byte = static_cast<unsigned char>(mixed >> 56);
      mixed = mixed * 6364136223846793005u + 1442695040888963407u;
    }
  }
  TemporaryName name{};
  name[0] = '.';
  for (std::size_t i = 1; i < temporary_name_length; ++i) {
    name[i] = letters[noise[i] % (sizeof letters - 1)];
  }
  return name;
}

// A temporary file in a folder, registered for removal by every end until it is renamed into
// place or removed.
class Temporary {
 public:
  Temporary() = default;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() { discard(); }

  // Makes a new file, empty, in `folder`. False with `error` (an errno value).
  bool create(const std::string& folder, int& error) noexcept {
    for (TemporarySlot& slot : temporary_slots) {
      int expected = slot_free;
      if (slot.state.compare_exchange_strong(expected, slot_filling)) {
        slot_ = &slot;
        break;
      }
    }
    if (slot_ == nullptr) {
      error = EBUSY;
      return false;
    }
    folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
      error = errno;
      give_up();
      return false;
    }
    slot_->folder.store(folder_);
    // Counted before the end's flag is looked at, and the end sets its flag before it looks at
    // the count: one side always sees the other.
    temporaries_being_made.fetch_add(1);
    if (temporaries_closed.load()) {
      temporaries_being_made.fetch_sub(1);
      error = EINTR;
      give_up();
      return false;
    }
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      name_ = random_name();
      for (std::size_t i = 0; i < name_.size(); ++i) {
        slot_->name[i].store(name_[i]);
      }
      slot_->state.store(slot_named);
      fd_ = ::openat(folder_, name_.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      error = fd_ >= 0 ? 0 : errno;
      if (fd_ < 0) slot_->state.store(slot_filling);
    }
    temporaries_being_made.fetch_sub(1);
    if (fd_ < 0) give_up();
    return fd_ >= 0;
  }

  int fd() const noexcept { return fd_; }

  // Flushes the contents to the disk and closes the file. False with `error`.
  bool finish(int& error) noexcept {
    const bool synced = ::fsync(fd_) == 0;
    error = synced ? 0 : errno;
    const bool closed = ::close(fd_) == 0;
    if (synced && !closed) error = errno;
    fd_ = -1;
    return synced && closed;
  }

  // Renames the file over `name` in its folder. False with `error`; the file is then removed.
  bool rename_to(const std::string& name, int& error) noexcept {
    if (::renameat(folder_, name_.data(), folder_, name.c_str()) != 0) {
      error = errno;
      discard();
      return false;
    }
    give_up();
    return true;
  }

  void discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (slot_ == nullptr) return;
    if (slot_->state.load() == slot_named) ::unlinkat(folder_, name_.data(), 0);
    give_up();
  }

 private:
  void give_up() noexcept {
    if (slot_ == nullptr) return;
    slot_->state.store(slot_free);
    // An end under way may still be using the folder: the descriptor then stays open for the
    // moment until the process ends. (Both sides are sequentially consistent: either this
    // sees the end's flag, or the end sees the slot free.)
    if (folder_ >= 0 && !temporaries_closed.load()) ::close(folder_);
    folder_ = -1;
    slot_ = nullptr;
  }

  TemporarySlot* slot_ = nullptr;
  int folder_ = -1;
  TemporaryName name_{};
  int fd_ = -1;
};

void remove_temporaries(bool wait_for_creation) noexcept {
  temporaries_closed.store(true);
  const timespec millisecond{0, 1'000'000};
  for (int waited = 0;
       wait_for_creation && temporaries_being_made.load() > 0 && waited < creation_wait_limit_ms;
       ++waited) {
    ::nanosleep(&millisecond, nullptr);
  }
  for (TemporarySlot& slot : temporary_slots) {
    if (slot.state.load() != slot_named) continue;
    TemporaryName name{};
    for (std::size_t i = 0; i < name.size(); ++i) {
      name[i] = slot.name[i].load();
    }
    ::unlinkat(slot.folder.load(), name.data(), 0);
  }
}

// --- Failures told at the end ------------------------------------------------------------

// The lines, in fixed storage, so that whichever thread ends the program only writes them:
// room for two, each with a path of PATH_MAX bytes, every byte escaped.
char failure_lines[2 * (4 * PATH_MAX + 256)];
std::atomic<std::size_t> failure_lines_size{0};
std::atomic<bool> an_output_failed{false};

void write_failure_lines() noexcept {
  std::size_t left = failure_lines_size.load(std::memory_order_acquire);
  const char* next = failure_lines;
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
}

void give_back_output_files() noexcept {
  remove_temporaries(true);
  write_failure_lines();
}

void remove_temporaries_after_crash() noexcept {
  // No waiting: the thread that crashed may be the one making a temporary.
  remove_temporaries(false);
}

// --- What stands at a path ---------------------------------------------------------------

constexpr int max_symlinks_followed = 40;  // as the kernel follows them

// A folder and a name in it.
struct Place {
  std::string folder;
  std::string name;
};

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

enum class Kind {
  whole,     // a new name or a regular file: a temporary renamed into place
  straight,  // anything else that takes bytes: written into as it is
  refused,
};

struct Target {
  Kind kind = Kind::refused;
  std::string problem;  // when refused
  Place place;          // whole: where the temporary is renamed to
  bool exists = false;
  struct stat info {};     // of what exists, links followed
  bool kept_open = false;  // straight: a device or FIFO, whose descriptor check() keeps
};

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

Target look_at(const std::string& path) {
  Target target;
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

// Opens a target that is written straight into; a regular file is emptied for the final
// write (`for_writing`) only. A FIFO with no reader is refused at once rather than waited for
// (O_NONBLOCK), and so is a device that would block the opening; the writes then block as
// usual.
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

bool write_all(int fd, std::string_view bytes, int& error) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? errno : EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool has_file_owner_capability() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// Whether the kernel would refuse to rename a file over the existing `target`, though the
// folder can be written: the sticky bit keeps others' files in a shared folder (/tmp) from
// being replaced, and an immutable or append-only file cannot be replaced at all.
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

}  // namespace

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
  if (!probe.create(target.place.folder, error)) {
    problem = std::strerror(error);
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
    if (temporary.create(target.place.folder, error) && write_all(temporary.fd(), bytes, error) &&
        temporary.finish(error) && temporary.rename_to(target.place.name, error)) {
      return true;
    }
    reason = std::strerror(error);
    return false;
  } catch (...) {
    reason = std::strerror(ENOMEM);
    return false;
  }
}

void take_over_output_files() noexcept {
  register_give_back(give_back_output_files);
  register_crash_step(remove_temporaries_after_crash);
}

void note_output_failure(std::string_view what, const std::string& path,
                         std::string_view reason) noexcept {
  an_output_failed.store(true);
  std::string line;
  try {
    line = "quorlane: cannot write the " + std::string(what) + " '" + shown_escaped(path) +
           "': " + std::string(reason) + "\n";
  } catch (...) {
    line.clear();
  }
  const std::size_t size = failure_lines_size.load(std::memory_order_relaxed);
  if (line.empty() || line.size() > sizeof failure_lines - size) return;
  std::memcpy(failure_lines + size, line.data(), line.size());
  failure_lines_size.store(size + line.size(), std::memory_order_release);
}

bool output_file_failed() noexcept {
  return an_output_failed.load();
}

}  // namespace quorlane
