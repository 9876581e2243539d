// Writes that an end makes to a terminal or a pipe which may not be read (a stalled link, a
// paused terminal, a reader that stopped): they never wait past a bound.
#pragma once

#include <cstddef>

namespace quorlane {

// Writes `count` bytes of `bytes` to `fd` within `bound_ms`, whatever the blocking mode of its
// file description: the description is made non-blocking for the moment (and given its mode
// back after), and a full queue is waited for with poll until the bound has passed. The
// number of bytes written. Async-signal-safe.
std::size_t write_within(int fd, const char* bytes, std::size_t count, int bound_ms) noexcept;

}  // namespace quorlane
