// The standard output buffer.
#include "machine/text/standard_output.h"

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
  output_buffered += bytes.size();
}

void write_output_byte(char byte) noexcept {
  if (output_buffered == output_buffer_size) flush_output();
  output_buffer[output_buffered++] = byte;
}

void flush_output() noexcept {
  const std::size_t count = output_buffered;
  output_buffered = 0;
  if (count > 0) host::write_standard_output({output_buffer, count});
}

}  // namespace quorlane
