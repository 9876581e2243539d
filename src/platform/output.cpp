// The standard output buffer.
#include "platform/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace quorlane {
namespace {

// Collects output in one fixed buffer and hands it to the system when the next bytes would not fit
// or flush_output is called. A set capture string takes the bytes instead, ahead of the buffer.
// Bytes keep the order they were written in, because a flush comes before a large write that
// bypasses the buffer.
constexpr std::size_t output_buffer_size = 64 * 1024;

// Written only by the program's main thread; the display thread never prints.
char output_buffer[output_buffer_size];
std::size_t output_buffered = 0;
std::string* output_capture = nullptr;

void write_all(const char* bytes, std::size_t count) noexcept {
  while (count > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, count);
    if (written < 0) {
      // Interrupted before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return;  // not reported: the run goes on
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void write_output(std::string_view bytes) noexcept {
  if (output_capture != nullptr) {
    output_capture->append(bytes);
    return;
  }
  if (bytes.size() > output_buffer_size - output_buffered) {
    flush_output();
    if (bytes.size() > output_buffer_size) {
      write_all(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(output_buffer + output_buffered, bytes.data(), bytes.size());
  output_buffered += bytes.size();
}

void write_output_byte(char byte) noexcept {
  if (output_capture != nullptr) {
    output_capture->push_back(byte);
    return;
  }
  if (output_buffered == output_buffer_size) flush_output();
  output_buffer[output_buffered++] = byte;
}

void flush_output() noexcept {
  const std::size_t count = output_buffered;
  output_buffered = 0;
  write_all(output_buffer, count);
}

void capture_output(std::string* sink) noexcept {
  // Earlier output still goes to standard output, so the sink gets only what is written after this
  // call.
  flush_output();
  output_capture = sink;
}

}  // namespace quorlane
