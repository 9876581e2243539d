// What a display shows: a copy of video memory, the colour registers and the text grid, taken
// while the benchmark goes on drawing.
#pragma once

#include <array>
#include <cstdint>

#include "machine/screen/text_grid.h"
#include "machine/screen/video_memory.h"

namespace quorlane {

struct Frame {
  std::array<std::uint8_t, video_size> pixels{};
  std::array<std::uint8_t, dac_table_size> dac{};  // 6-bit red, green, blue per colour
  TextGridSnapshot text{};
  friend bool operator==(const Frame&, const Frame&) = default;
};

// Copies the machine's screen into `frame`, each byte as one relaxed atomic load.
inline void snapshot_frame(Frame& frame) noexcept {
  snapshot_video_memory(frame.pixels);
  snapshot_dac_registers(frame.dac);
  snapshot_text_grid(frame.text);
}

}  // namespace quorlane
