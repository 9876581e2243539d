// The failure lines, kept in fixed storage until the end writes them.
#include "platform/files/output_failures.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>

#include "platform/console/held_lines.h"
#include "platform/console/shown_text.h"

namespace quorlane {
namespace {

// Room for two lines, each with a path of PATH_MAX bytes, every byte escaped.
HeldLines<2 * (4 * PATH_MAX + 256)> failure_lines;
std::atomic<bool> an_output_failed{false};
// Standard error may be a terminal that does not read: the lines wait no longer than this.
constexpr int failure_lines_bound_ms = 500;

}  // namespace

void write_failure_lines() noexcept {
  failure_lines.write_within(STDERR_FILENO, failure_lines_bound_ms);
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
  if (!line.empty()) failure_lines.add(line);
}

bool output_file_failed() noexcept {
  return an_output_failed.load();
}

}  // namespace quorlane
