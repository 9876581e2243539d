// The copy's side of the pipes to its lead, and its run between them.
#include "app/run/copy_run.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "app/run/copy_result.h"
#include "platform/process/arithmetic.h"

namespace quorlane {
namespace {

std::optional<CopyRole> role;

// Writes all of `bytes`; a lead that went away ends the copy soon (its death signal), so a
// failed write is given up.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Blocks until the lead closes its end of the pipe: every copy of the phase starts at once.
void wait_for_go(int fd) {
  char byte = 0;
  while (true) {
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
  }
}

void tell_pass_begins(const PassPlan&, int, const PassSeries&) {
  write_all(role->result_fd, copy_pass_begins_line);
}

}  // namespace

const CopyRole* this_copy() noexcept {
  return role ? &*role : nullptr;
}

void become_copy(const CopyRole& given) noexcept {
  role = given;
}

void run_as_copy(const PassPlan& plan, ScreenshotOnce& screenshot) {
  write_all(role->result_fd, copy_ready_line);
  wait_for_go(role->go_fd);
  ::close(role->go_fd);
  const PassSeries series = run_pass_series(plan, measure_pass, {.before_pass = tell_pass_begins});
  std::string text;
  {
    ArithmeticTrapsMasked masked;
    text = copy_result_text(series);
  }
  write_all(role->result_fd, text);
  ::close(role->result_fd);
  screenshot.take();
}

}  // namespace quorlane
