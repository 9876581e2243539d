// The sitting's side of the pipe to its lead, and its run.
#include "app/run/sitting_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>

#include "app/run/copy_result.h"
#include "machine/exit_status.h"
#include "machine/lifecycle/program.h"
#include "platform/process/arithmetic.h"
#include "platform/process/signals.h"

namespace quorlane {
namespace {

constexpr std::string_view role_prefix = "--sitting-role=";

std::optional<SittingRole> role;

// The number at the front of `text` up to `end` (or the end of the text), taken off it.
std::optional<int> take_number(std::string_view& text, char end) {
  int number = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || stop == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
  if (end != '\0') {
    if (text.empty() || text.front() != end) return std::nullopt;
    text.remove_prefix(1);
  } else if (!text.empty()) {
    return std::nullopt;
  }
  return number;
}

// Writes all of `bytes`; a lead that went away ends the sitting soon (its death signal), so a
// failed write is given up.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::string sitting_role_argument(const SittingRole& given) {
  return std::string(role_prefix) + std::to_string(given.number) + "/" +
         std::to_string(given.count) + "," + std::to_string(given.result_fd);
}

void take_sitting_role(int& argc, char**& argv) noexcept {
  if (argc < 2) return;
  std::string_view text(argv[1]);
  if (!text.starts_with(role_prefix)) return;
  text.remove_prefix(role_prefix.size());
  const std::optional<int> number = take_number(text, '/');
  const std::optional<int> count = number ? take_number(text, ',') : std::nullopt;
  const std::optional<int> fd = count ? take_number(text, '\0') : std::nullopt;
  if (!fd || *number < 1 || *number > *count || *fd < 3 || ::fcntl(*fd, F_GETFD) < 0) return;
  role = SittingRole{.number = *number, .count = *count, .result_fd = *fd};
  ::fcntl(*fd, F_SETFD, FD_CLOEXEC);
  // The program's name moves up into the argument's place.
  argv[1] = argv[0];
  ++argv;
  --argc;
}

const SittingRole* this_sitting() noexcept {
  return role ? &*role : nullptr;
}

void make_sitting_options(const SittingRole& given, RunOptions& options) {
  options.display = DisplayChoice::none;
  options.sittings = 1;
  options.report = OutputFile();
  if (given.number != given.count) options.screenshot = OutputFile();
}

void run_as_sitting(const PassPlan& plan, ScreenshotOnce& screenshot) {
  if (plan.most_passes() > 1) catch_interrupts();
  const PassSeries series = run_pass_series(plan);
  std::string text;
  {
    ArithmeticTrapsMasked masked;
    text = copy_result_text(series);
  }
  write_all(role->result_fd, text);
  ::close(role->result_fd);
  screenshot.take();
  if (!series.complete) exit_code = ExitStatus::interrupted;
}

}  // namespace quorlane
