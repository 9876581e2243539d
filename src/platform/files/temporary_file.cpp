// The temporaries' names, their slots in fixed storage, and their removal by every end.
#include "platform/files/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace quorlane {
namespace {

// A temporary's name is eight characters, a dot and seven random letters or digits: that fits
// wherever any name fits (the shortest limit of a file system that Linux writes to is 14), so
// the temporary of a target whose name is as long as the folder allows fits beside it too.
constexpr std::size_t temporary_name_length = Temporary::name_length;

// The temporaries being written, in fixed storage: a give-back step or a crash handler removes
// them with unlinkat alone, from whichever thread ends the program. A slot is free, being
// filled by its writer, or named (a file of that name, which the writer made, may exist in
// that folder). Its fields are atomics, as the end reads them while the writer may be at work.
enum SlotState : int { slot_free, slot_filling, slot_named };
using TemporaryName = std::array<char, temporary_name_length + 1>;
}  // namespace

class TemporarySlot {
 public:
  std::atomic<int> state{slot_free};
  std::atomic<int> folder{-1};
  std::array<std::atomic<char>, temporary_name_length + 1> name{};
};
namespace {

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

}  // namespace

bool Temporary::create(const std::string& folder, int& error, bool& refused_by_folder) noexcept {
  refused_by_folder = false;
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
  if (fd_ < 0) {
    // The process's own limits on descriptors are no refusal of the folder's.
    refused_by_folder = error != EMFILE && error != ENFILE;
    give_up();
  }
  return fd_ >= 0;
}

bool Temporary::finish(int& error) noexcept {
  const bool synced = ::fsync(fd_) == 0;
  error = synced ? 0 : errno;
  const bool closed = ::close(fd_) == 0;
  if (synced && !closed) error = errno;
  fd_ = -1;
  return synced && closed;
}

bool Temporary::rename_to(const std::string& name, int& error) noexcept {
  if (::renameat(folder_, name_.data(), folder_, name.c_str()) != 0) {
    error = errno;
    discard();
    return false;
  }
  give_up();
  return true;
}

void Temporary::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (slot_ == nullptr) return;
  if (slot_->state.load() == slot_named) ::unlinkat(folder_, name_.data(), 0);
  give_up();
}

void Temporary::give_up() noexcept {
  if (slot_ == nullptr) return;
  slot_->state.store(slot_free);
  // An end under way may still be using the folder: the descriptor then stays open for the
  // moment until the process ends. (Both sides are sequentially consistent: either this
  // sees the end's flag, or the end sees the slot free.)
  if (folder_ >= 0 && !temporaries_closed.load()) ::close(folder_);
  folder_ = -1;
  slot_ = nullptr;
}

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

void remove_temporaries_after_crash() noexcept {
  // No waiting: the thread that crashed may be the one making a temporary.
  remove_temporaries(false);
}

}  // namespace quorlane
