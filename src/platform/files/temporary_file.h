// Temporary files beside an output file's target, which every end removes: the program's
// end from any thread, and a crash from its signal handler.
#pragma once

#include <array>
#include <string>

namespace quorlane {

class TemporarySlot;

// A temporary file in a folder, registered for removal by every end until it is renamed into
// place or removed.
class Temporary {
 public:
  Temporary() = default;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() { discard(); }

  // Makes a new file, empty, in `folder`, with the mode a new file gets (0666 less the umask).
  // False with `error` (an errno value), and `refused_by_folder` when the folder was opened and
  // it is the new file that the folder did not take.
  bool create(const std::string& folder, int& error, bool& refused_by_folder) noexcept;
  int fd() const noexcept { return fd_; }
  // Flushes the contents to the disk and closes the file. False with `error`.
  bool finish(int& error) noexcept;
  // Renames the file over `name` in its folder. False with `error`; the file is then removed.
  bool rename_to(const std::string& name, int& error) noexcept;
  void discard() noexcept;

  static constexpr std::size_t name_length = 8;

 private:
  void give_up() noexcept;

  TemporarySlot* slot_ = nullptr;
  int folder_ = -1;
  std::array<char, name_length + 1> name_{};
  int fd_ = -1;
};

// What every end does for the temporaries: none is made from then on, and those still there
// are removed. `wait_for_creation`: a temporary being made now is waited for, within a bound
// (not in a crash, where the thread that crashed may be the one making it). Async-signal-safe.
void remove_temporaries(bool wait_for_creation) noexcept;
void remove_temporaries_after_crash() noexcept;

}  // namespace quorlane
