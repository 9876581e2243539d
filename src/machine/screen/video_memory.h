// The host's video memory and colour registers: what the PC's VGA holds at A000h and in its DAC.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quorlane {

inline constexpr int video_width = 320;
inline constexpr int video_height = 200;
inline constexpr std::size_t video_size = std::size_t{video_width} * video_height;
inline constexpr std::size_t dac_table_size = 768;  // 256 colours of red, green, blue, 0 ... 63

// The drawing thread stores into these while a display thread may be showing them. Natively
// every byte is an atomic one, accessed with relaxed order: on x86-64 and AArch64 that is the
// plain byte load or store that the hardware does anyway, with no fence and no lock, and it
// makes the sharing well-defined (ThreadSanitizer sees the accesses as atomic).
// WebAssembly's atomic accesses are all sequentially consistent, whatever order is asked for:
// a relaxed store becomes a locked exchange on x86-64. There the module is the only thread of
// the program, and the page reads its shared memory from outside it, where a plain access that
// races is defined (a byte read is one of the values stored, never torn): so the bytes are
// plain, and volatile so that every store is made, one at a time, in order.
#if defined(__wasm__)
using SharedByte = volatile std::uint8_t;
inline void store_shared_byte(SharedByte& byte, std::uint8_t value) noexcept {
  byte = value;
}
inline std::uint8_t load_shared_byte(const SharedByte& byte) noexcept {
  return byte;
}
#else
using SharedByte = std::atomic<std::uint8_t>;
static_assert(sizeof(SharedByte) == 1 && SharedByte::is_always_lock_free);
inline void store_shared_byte(SharedByte& byte, std::uint8_t value) noexcept {
  byte.store(value, std::memory_order_relaxed);
}
inline std::uint8_t load_shared_byte(const SharedByte& byte) noexcept {
  return byte.load(std::memory_order_relaxed);
}
#endif

// One byte past the screen takes the stores of points that the clip leaves out.
inline constexpr std::size_t video_sink_offset = video_size;
alignas(64) inline SharedByte video_memory[video_size + 1]{};
alignas(64) inline SharedByte dac_registers[dac_table_size]{};

inline void store_video_byte(std::size_t offset, std::uint8_t value) noexcept {
  store_shared_byte(video_memory[offset], value);
}

// Stores `value` at `offset` when `inside`, otherwise into the sink byte, without a branch: the
// offset is chosen by a mask, since GCC compiles a conditional expression here into a jump
// around the offset, which points that fall inside and outside in no pattern mispredict.
inline void store_video_byte_or_sink(bool inside, std::size_t offset, std::uint8_t value) noexcept {
  const std::size_t keep = std::size_t{0} - std::size_t{inside};
  store_video_byte(video_sink_offset ^ ((offset ^ video_sink_offset) & keep), value);
}

inline std::uint8_t load_video_byte(std::size_t offset) noexcept {
  return load_shared_byte(video_memory[offset]);
}

void fill_video_bytes(std::size_t offset, std::size_t count, std::uint8_t value) noexcept;
void move_video_bytes(std::size_t to_offset, std::size_t from_offset, std::size_t count) noexcept;

// Copies the whole of video memory, byte by byte, into `out` (a display's snapshot).
void snapshot_video_memory(std::array<std::uint8_t, video_size>& out) noexcept;

// Loads all 256 colour registers from a table of 768 bytes (red, green, blue per colour).
void load_dac_registers(const std::array<std::uint8_t, dac_table_size>& table) noexcept;
void snapshot_dac_registers(std::array<std::uint8_t, dac_table_size>& out) noexcept;

}  // namespace quorlane
