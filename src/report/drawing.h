// The part of the frame that a report fingerprints, and its digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/screen/video_memory.h"

namespace quorlane {

// The digest covers the rows under the five text rows at the top: every viewport lies within
// them, and the text above holds the elapsed time, which differs from run to run.
inline constexpr int drawing_first_row = 40;
inline constexpr int drawing_last_row = video_height - 1;
inline constexpr std::size_t drawing_offset = std::size_t{drawing_first_row} * video_width;
inline constexpr std::size_t drawing_size = video_size - drawing_offset;

// The 32 bytes of a SHA-256 digest.
using DrawingDigest = std::array<std::uint8_t, 32>;

// "sha256:" and `digest` in lower-case hexadecimal: the report's text of it.
std::string digest_text(const DrawingDigest& digest);

// "sha256:" and the hexadecimal SHA-256 of exactly the `size` bytes at `pixel_rows` (rows 40 to
// 199 of video memory, drawing_size bytes from drawing_offset, in a run). Native only: the web
// page hands its module the digest from the browser's own SHA-256.
std::string drawing_digest(const std::uint8_t* pixel_rows, std::size_t size);

}  // namespace quorlane
