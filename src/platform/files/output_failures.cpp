// The failure lines, kept in fixed storage until the end writes them.
#include "platform/files/output_failures.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/console/bounded_write.h"
#include "platform/console/shown_text.h"

namespace quorlane {
namespace {

// The lines, in fixed storage, so that whichever thread ends the program only writes them:
// room for two, each with a path of PATH_MAX bytes, every byte escaped.
char failure_lines[2 * (4 * PATH_MAX + 256)];
std::atomic<std::size_t> failure_lines_size{0};
std::atomic<bool> an_output_failed{false};
// Standard error may be a terminal that does not read: the lines wait no longer than this.
constexpr int failure_lines_bound_ms = 500;

}  // namespace

void write_failure_lines() noexcept {
  write_within(STDERR_FILENO, failure_lines, failure_lines_size.load(std::memory_order_acquire),
               failure_lines_bound_ms);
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
