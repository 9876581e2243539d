// The line kept for the end, and the step that writes it.
#include "platform/host/result_after_end.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/process/termination.h"

namespace quorlane {
namespace {

// Made by the benchmark's thread, then published by its size; the step only writes it.
char result_line[160];
std::atomic<std::size_t> result_line_size{0};

void write_result_line() noexcept {
  const std::size_t size = result_line_size.exchange(0);
  // The console: standard output, where it is a terminal.
  if (size == 0 || ::isatty(STDOUT_FILENO) != 1) return;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(STDOUT_FILENO, result_line + done, size - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

void take_over_result_after_end() noexcept {
  register_give_back(write_result_line);
}

void keep_result_after_end(const RunResult& result) noexcept {
  const int size =
      std::snprintf(result_line, sizeof result_line, "Result: %s (monotonic clock: %.3f s)\n",
                    result.text.c_str(), result.monotonic_seconds);
  if (size > 0 && static_cast<std::size_t>(size) < sizeof result_line) {
    result_line_size.store(static_cast<std::size_t>(size));
  }
}

}  // namespace quorlane
