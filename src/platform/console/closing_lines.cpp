// The closing lines, held until the end writes them.
#include "platform/console/closing_lines.h"

#include <unistd.h>

#include "platform/console/held_lines.h"
#include "platform/process/termination.h"

namespace quorlane {
namespace {

HeldLines<4096> lines;
// Standard error may be a terminal that does not read: the lines wait no longer than this.
constexpr int closing_lines_bound_ms = 500;

void write_closing_lines() noexcept {
  lines.write_within(STDERR_FILENO, closing_lines_bound_ms);
}

}  // namespace

void take_over_closing_lines() noexcept {
  register_give_back(write_closing_lines);
}

bool add_closing_line(std::string_view line) noexcept {
  return lines.add(line);
}

}  // namespace quorlane
