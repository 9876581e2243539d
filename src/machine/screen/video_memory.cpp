// Byte-wise access to the shared video memory and colour registers.
#include "machine/screen/video_memory.h"

namespace quorlane {

void fill_video_bytes(std::size_t offset, std::size_t count, std::uint8_t value) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    store_video_byte(offset + i, value);
  }
}

void move_video_bytes(std::size_t to_offset, std::size_t from_offset, std::size_t count) noexcept {
  // Moving to a lower offset runs forwards, moving to a higher one backwards, so that overlapping
  // bytes are read before they are overwritten: with 640 bytes from 0 to 320, byte 320 reaches 640
  // before byte 0 lands on it.
  if (to_offset <= from_offset) {
    for (std::size_t i = 0; i < count; ++i) {
      store_video_byte(to_offset + i, load_video_byte(from_offset + i));
    }
  } else {
    // The test comes before the decrement, so the unsigned index ends after 0 and a count of 0
    // moves nothing.
    for (std::size_t i = count; i-- > 0;) {
      store_video_byte(to_offset + i, load_video_byte(from_offset + i));
    }
  }
}

void snapshot_video_memory(std::array<std::uint8_t, video_size>& out) noexcept {
  // Stops before the sink byte at video_size, which is no pixel.
  for (std::size_t i = 0; i < video_size; ++i) {
    out[i] = load_video_byte(i);
  }
}

void load_dac_registers(const std::array<std::uint8_t, dac_table_size>& table) noexcept {
  for (std::size_t i = 0; i < dac_table_size; ++i) {
    store_shared_byte(dac_registers[i], table[i]);
  }
}

void snapshot_dac_registers(std::array<std::uint8_t, dac_table_size>& out) noexcept {
  for (std::size_t i = 0; i < dac_table_size; ++i) {
    out[i] = load_shared_byte(dac_registers[i]);
  }
}

}  // namespace quorlane
