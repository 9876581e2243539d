// Reading the host's files under a root, with errno put into words.
#include "platform/facts/fact_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorlane {

// Reads host files and folder listings below a root prefix. The constructor cuts trailing slashes
// off the root, so "/" becomes empty and "/tmp/tree/" becomes "/tmp/tree", and the absolute paths
// given to read and names_in can be appended as they are. A file that cannot be read yields its
// problem in words, a folder that cannot be opened an empty list.
FactFiles::FactFiles(std::string root) : root_(std::move(root)) {
  while (!root_.empty() && root_.back() == '/')
    root_.pop_back();
}

FileText FactFiles::read(std::string_view path) const {
  FileText file{.text = std::nullopt, .path = std::string(path), .problem = {}};
  const std::string full = root_ + file.path;
  // O_NONBLOCK keeps the open from waiting, as it would on a FIFO without a writer.
  const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    file.problem =
        file.path + (errno == ENOENT ? std::string(" is missing")
                                     : " cannot be read: " + std::string(std::strerror(errno)));
    return file;
  }
  std::string text;
  char buffer[4096];
  // A read interrupted by a signal (EINTR) matches no branch below and is simply tried again.
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      // The text is handed over only at the end of the file: an error midway drops what was read
      // so far, and an empty file gives an empty text rather than none.
      file.text = std::move(text);
      break;
    } else if (errno != EINTR) {
      file.problem = file.path + " cannot be read: " + std::strerror(errno);
      break;
    }
  }
  ::close(fd);
  return file;
}

std::vector<std::string> FactFiles::names_in(std::string_view path) const {
  std::vector<std::string> names;
  const std::string full = root_ + std::string(path);
  DIR* folder = ::opendir(full.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(folder);
  // readdir promises no order; sorting makes the result the same from call to call.
  std::sort(names.begin(), names.end());
  return names;
}

std::string first_line(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  constexpr std::string_view blanks = " \t\r";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

}  // namespace quorlane
