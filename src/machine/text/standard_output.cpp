// The standard output buffer.
#include "machine/text/standard_output.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "machine/platform.h"

namespace quorlane {
namespace {

constexpr std::size_t output_buffer_size = 64 * 1024;

char output_buffer[output_buffer_size];
std::size_t output_buffered = 0;

}  // namespace

void write_output(std::string_view bytes) noexcept {
  if (bytes.size() > output_buffer_size - output_buffered) {
    flush_output();
    if (bytes.size() > output_buffer_size) {
      host::write_standard_output(bytes);
      return;
    }
  }
  std::memcpy(output_buffer + output_buffered, bytes.data(), bytes.size());
  // The bytes are in before the count says so, for an end that stops this thread anywhere.
  std::atomic_signal_fence(std::memory_order_release);
  output_buffered += bytes.size();
}

void write_output_byte(char byte) noexcept {
  if (output_buffered == output_buffer_size) flush_output();
  output_buffer[output_buffered] = byte;
  std::atomic_signal_fence(std::memory_order_release);
  ++output_buffered;
}

void flush_output() noexcept {
  // Emptied only once written: an end that stops the thread during the write finds the bytes
  // still there.
  const std::size_t count = output_buffered;
  if (count > 0) host::write_standard_output({output_buffer, count});
  std::atomic_signal_fence(std::memory_order_release);
  output_buffered = 0;
}

std::string_view unwritten_output() noexcept {
  return {output_buffer, output_buffered};
}

}  // namespace quorlane
