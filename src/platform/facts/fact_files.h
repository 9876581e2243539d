// The host's /proc and /sys files read under one root folder: "/" on the host, a fixture tree
// in the tests. Each read says what it found or, in words, why it found nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlane {

struct FileText {
  std::optional<std::string> text;  // the whole file; none where it could not be read
  std::string path;                 // as on the host ("/proc/cpuinfo"), whatever the root
  std::string problem;              // without text: "/proc/cmdline is missing", ...
};

class FactFiles {
 public:
  explicit FactFiles(std::string root = "/");

  // Reads `path` (absolute, as on the host) to its end: files of /proc and /sys report a size
  // of 0, so no size is trusted.
  FileText read(std::string_view path) const;

  // The names in the folder `path`, sorted; none where it is missing or no folder.
  std::vector<std::string> names_in(std::string_view path) const;

 private:
  std::string root_;  // without a final '/'
};

// The first line of `text` without its line break and surrounding blanks.
std::string first_line(std::string_view text);

}  // namespace quorlane
