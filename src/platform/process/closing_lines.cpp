// The closing lines, kept in fixed storage so that whichever thread ends the program only
// writes them.
#include "platform/process/closing_lines.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/process/termination.h"

namespace quorlane {
namespace {

char lines[4096];
// Published with release once a line has been copied in whole; the end reads it with acquire.
std::atomic<std::size_t> lines_size{0};

void write_closing_lines() noexcept {
  std::size_t left = lines_size.load(std::memory_order_acquire);
  const char* next = lines;
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void take_over_closing_lines() noexcept {
  register_give_back(write_closing_lines);
}

bool add_closing_line(std::string_view line) noexcept {
  const std::size_t size = lines_size.load(std::memory_order_relaxed);
  if (line.size() > sizeof lines - size) return false;
  std::memcpy(lines + size, line.data(), line.size());
  lines_size.store(size + line.size(), std::memory_order_release);
  return true;
}

}  // namespace quorlane
