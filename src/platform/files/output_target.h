// What stands at an output file's path, and so how it is written: into a temporary renamed
// over it, straight into it, into one of the process's own open streams, or not at all.
#pragma once

#include <sys/stat.h>

#include <string>

namespace quorlane {

// A folder and a name in it.
struct Place {
  std::string folder;
  std::string name;
};

enum class Kind {
  whole,       // a new name or a regular file: a temporary renamed into place
  straight,    // anything else that takes bytes: written into as it is
  own_stream,  // a path of one of the process's open descriptors: written into that one
  refused,
};

struct Target {
  Kind kind = Kind::refused;
  std::string problem;  // when refused
  Place place;          // whole: where the temporary is renamed to
  bool exists = false;
  struct stat info {};     // of what exists, links followed
  bool kept_open = false;  // straight: a device or FIFO, whose descriptor check() keeps
  int stream_fd = -1;      // own_stream: the descriptor
};

// Looks at `path` as it stands now.
//  - /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N (or a link that leads to one)
//    name a descriptor of this process: written into it, after what it holds, never replaced;
//  - a new name, or a regular file that a chain of links names, is replaced whole;
//  - a device or a FIFO is written straight into; a directory or a socket is refused.
Target look_at(const std::string& path);

// Opens a target that is written straight into; a regular file is emptied for the final
// write (`for_writing`) only. A FIFO with no reader is refused at once rather than waited for
// (O_NONBLOCK), and so is a device that would block the opening; the writes then block as
// usual. -1 with `problem`.
int open_straight(const std::string& path, const Target& target, bool for_writing,
                  std::string& problem);

// Whether the kernel would refuse to rename a file over the existing `target`, though the
// folder can be written: the sticky bit keeps others' files in a shared folder (/tmp) from
// being replaced, and an immutable or append-only file cannot be replaced at all.
bool replacing_is_forbidden(const Target& target, const struct stat& folder);

}  // namespace quorlane
