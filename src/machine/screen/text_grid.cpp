// The text grid's row operations and its snapshot.
#include "machine/screen/text_grid.h"

namespace quorlane {
namespace {

using text_grid_detail::cell;

TextCell unpack(std::uint16_t packed) noexcept {
  // Undoes the packing of record_text_cell: 0741h gives code 41h and colour 7.
  return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>(packed >> 8)};
}

std::size_t row_start(int row) noexcept {
  return static_cast<std::size_t>(row) * text_grid_columns;
}

}  // namespace

TextCell text_cell_at(int column, int row) noexcept {
  return unpack(
      cell(row_start(row) + static_cast<std::size_t>(column)).load(std::memory_order_relaxed));
}

void blank_text_rows(int first_row, int last_row) noexcept {
  // The bound is the start of the row after last_row, so rows 23 ... 24 blank cells 920 ... 999.
  for (std::size_t i = row_start(first_row); i < row_start(last_row + 1); ++i) {
    cell(i).store(0, std::memory_order_relaxed);
  }
}

void move_text_rows(int to_row, int from_row, int count) noexcept {
  const std::size_t to = row_start(to_row);
  const std::size_t from = row_start(from_row);
  const std::size_t length = row_start(count);
  const auto copy = [&](std::size_t i) {
    cell(to + i).store(cell(from + i).load(std::memory_order_relaxed), std::memory_order_relaxed);
  };
  // The ranges may overlap, so each cell must be read before it is overwritten: from row 1 to row
  // 0, cell 40 goes to cell 0 before cell 80 replaces it.
  if (to <= from) {
    for (std::size_t i = 0; i < length; ++i)
      copy(i);
  } else {
    for (std::size_t i = length; i-- > 0;)
      copy(i);
  }
}

void snapshot_text_grid(TextGridSnapshot& out) noexcept {
  for (std::size_t i = 0; i < text_grid_size; ++i) {
    // One load takes code and colour together, so they match even while another thread draws.
    out[i] = unpack(cell(i).load(std::memory_order_relaxed));
  }
}

}  // namespace quorlane
