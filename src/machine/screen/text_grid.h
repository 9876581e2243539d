// The characters that stand on the 40 x 25 grid of the graphics screen: what write_char drew in
// each cell, kept beside the pixels so that a display too coarse for 8 x 8 text can print it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quorlane {

inline constexpr int glyph_size = 8;  // pixels across and down one character cell
inline constexpr int text_grid_columns = 40;
inline constexpr int text_grid_rows = 25;
inline constexpr std::size_t text_grid_size = std::size_t{text_grid_columns} * text_grid_rows;

// One cell: the character code drawn there and its ink colour. Code 0 is a cell on which
// nothing stands (the screen was cleared or scrolled there).
struct TextCell {
  std::uint8_t code = 0;
  std::uint8_t colour = 0;
  friend constexpr bool operator==(const TextCell&, const TextCell&) = default;
};

using TextGridSnapshot = std::array<TextCell, text_grid_size>;

namespace text_grid_detail {

// Code in the low byte, colour in the high one. The drawing thread writes the grid while a
// display thread may read it, so, as with video memory, every cell is an atomic one, accessed
// with relaxed order.
using SharedCell = std::atomic<std::uint16_t>;
static_assert(sizeof(SharedCell) == 2 && SharedCell::is_always_lock_free);
alignas(64) inline SharedCell cells[text_grid_size]{};

inline SharedCell& cell(std::size_t index) noexcept {
  return cells[index];
}

}  // namespace text_grid_detail

// Column and row count from 0 here; callers keep them inside the grid.
inline void record_text_cell(int column, int row, TextCell value) noexcept {
  const auto index = static_cast<std::size_t>(row) * text_grid_columns + column;
  text_grid_detail::cell(index).store(static_cast<std::uint16_t>(value.code | value.colour << 8),
                                      std::memory_order_relaxed);
}

TextCell text_cell_at(int column, int row) noexcept;

// Blanks rows first_row ... last_row (code 0).
void blank_text_rows(int first_row, int last_row) noexcept;

// Moves `count` whole rows from `from_row` to `to_row`, as a scroll moves their pixels.
void move_text_rows(int to_row, int from_row, int count) noexcept;

void snapshot_text_grid(TextGridSnapshot& out) noexcept;

}  // namespace quorlane
