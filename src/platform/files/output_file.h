// The output files of a run (--screenshot, --report): checked before the run and written after
// it, each by what stands at its path when it is written.
//
//  - A new name or a regular file is written whole or not at all: into a temporary file beside
//    it, flushed to the disk, then renamed over it. The path holds either all of the new
//    contents or what it held before. A new file gets the mode a new file gets (0666 less the
//    umask); a replaced one keeps its mode, and its owner and group where the process may set
//    them. It is a new file all the same: other hard links keep the old contents.
//  - A path that names one of the process's own descriptors (/dev/stdout, /dev/stderr,
//    /dev/fd/N, /proc/self/fd/N) is written into that descriptor where it stands (after the
//    transcript on standard output), never replaced.
//  - Anything else that takes bytes (a character or block device such as /dev/null, a FIFO
//    with a reader) is written straight into, never renamed over.
//  - A directory, a socket and a FIFO with no reader cannot be written.
//  - A symlink is followed, and what it leads to is handled by the same rules: the link stays
//    a link.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/files/output_failures.h"

namespace quorlane {

class OutputFile {
 public:
  OutputFile() = default;  // no file wanted
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool wanted() const noexcept { return !path_.empty(); }
  const std::string& path() const noexcept { return path_; }

  // Before the run: tries what the final write will need, so that what can be known then is
  // refused then. Beside a new name or a regular file a temporary file is made and removed, and
  // a rename over an existing file that the folder's sticky bit or the file's own flags would
  // forbid is refused. A device or a FIFO is opened and kept open for the final write: a
  // FIFO's reader then sees no end before the contents. False, with `problem` saying why
  // ("Permission denied", "it is a FIFO with no reader").
  bool check(std::string& problem);

  // Whether two checked files are one: the same existing file, or the same new name in the
  // same folder, however the paths spell them.
  bool same_file_as(const OutputFile& other) const noexcept;

  // Writes `bytes` as the file's whole contents, by the kind of what stands at the path now.
  // False, with `reason`, if it could not be written; a temporary file is then gone again.
  bool write(std::string_view bytes, std::string& reason) noexcept;

 private:
  std::string path_;
  int kept_fd_ = -1;  // a device or FIFO, opened by check()
  // Set by check(): the existing file, or the folder that a new name goes into and the name.
  bool identified_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::string new_name_;
};

// Registers what every end and every crash do for the output files: remove the temporary
// files still being written.
void take_over_output_files() noexcept;

}  // namespace quorlane
