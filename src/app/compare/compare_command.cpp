// The comparison's command line, its reports read from their files, and the check that they
// all did the same work.
#include "app/compare/compare_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line/command_line.h"
#include "app/command_line/printed_text.h"
#include "app/compare/compare_table.h"
#include "benchmark/named_totals.h"
#include "machine/exit_status.h"

namespace quorlane {
namespace {

// A report of 1000 passes is some 150 KiB; a text of many times that is not a report, and is
// not read further. Read, a mebibyte of JSON takes some 40 MB of memory at most (of "{}, {},
// ...").
constexpr std::size_t max_report_bytes = std::size_t{1} << 20;

// How long a report that is not a regular file (a pipe, a terminal, a device) may take to come
// to its end, from its opening: a pipe from a program that writes a report ends within it,
// while a FIFO that nothing writes to and a terminal would keep the comparison waiting for
// ever.
constexpr std::chrono::milliseconds report_wait{500};

ExitStatus refuse(const std::string& problem, bool with_hint) {
  std::fprintf(stderr, "quorlane compare: %s%s\n", problem.c_str(),
               with_hint ? " (see 'quorlane compare --help')" : "");
  return ExitStatus::refused;
}

// The whole of the file at `path`, or none with `reason`; `file` tells which file it was. It is
// opened without waiting for a writer and without becoming the controlling terminal, and read
// only as far as it is readable within report_wait: a regular file always is.
std::optional<std::string> file_text(const std::string& path, std::string& reason,
                                     std::optional<FileIdentity>& file) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + report_wait;
  const auto fail = [fd, &reason](std::string why) {
    reason = std::move(why);
    ::close(fd);
    return std::nullopt;
  };
  struct stat status {};
  if (::fstat(fd, &status) == 0) {
    file = FileIdentity{.device = static_cast<std::uint64_t>(status.st_dev),
                        .inode = static_cast<std::uint64_t>(status.st_ino)};
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    const int ready = ::poll(
        &readable, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return fail(std::strerror(errno));
    if (ready == 0) {
      return fail("it did not come to its end within " + std::to_string(report_wait.count()) +
                  " ms");
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return fail(std::strerror(errno));
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > max_report_bytes) {
      return fail("it is larger than a report can be (over " +
                  std::to_string(max_report_bytes >> 20) + " MiB)");
    }
  }
  ::close(fd);
  return text;
}

// The report at `path`, or none with `reason`, in words that follow the path. Running out of
// memory is a reason like any other.
std::optional<ReadReport> report_at(const std::string& path, std::string& reason,
                                    std::optional<FileIdentity>& file) {
  try {
    const std::optional<std::string> text = file_text(path, reason, file);
    if (!text) {
      reason = "cannot be read: " + reason;
      return std::nullopt;
    }
    return read_report(*text, reason);
  } catch (const std::bad_alloc&) {
    reason = "cannot be read: there is not memory enough to read it";
    return std::nullopt;
  } catch (const std::exception& error) {
    // Nothing else is known to be thrown; should anything be, it is one line all the same.
    reason = "cannot be read: " + std::string(error.what());
    return std::nullopt;
  }
}

// Where `report` did other work than `first`: what differs, else none.
std::optional<std::string> other_work(const ReadReport& report, const ReadReport& first) {
  for (const NamedTotal& total : named_totals) {
    const std::uint64_t value = report.totals.*total.member;
    const std::uint64_t first_value = first.totals.*total.member;
    if (value != first_value) {
      return "its totals." + std::string(total.name) + " is " + std::to_string(value) + ", not " +
             std::to_string(first_value);
    }
  }
  if (report.drawing_digest != first.drawing_digest) {
    return "its drawing.digest is " + quoted_for_message(report.drawing_digest) + ", not " +
           quoted_for_message(first.drawing_digest);
  }
  return std::nullopt;
}

}  // namespace

const Command compare_command{
    .name = "quorlane compare",
    .summary =
        "Compares the reports that 'quorlane --report' writes (formats 1 and 2). Each must have\n"
        "done the same work as the first: the same totals and drawing digest. They are shown\n"
        "fastest first, with the passes, the median of the passes' monotonic seconds and its\n"
        "95 % interval, the fastest pass, and the speed relative to the fastest with its 95 %\n"
        "interval; then what differs from the fastest's run (display, output, warm-up, build,\n"
        "host, where it ran) and what is doubtful (one pass, a file given twice).",
    .operands = "REPORT.json REPORT.json...",
    .footer =
        "Median interval: from the k-th smallest to the k-th largest pass, the largest k that\n"
        "holds the median with a chance of 95 % or more; none for fewer than 6 passes.\n"
        "Relative speed: m / m_fastest, the ratio of the medians; its interval is a bootstrap\n"
        "of 10000 resamples from a fixed seed (the 251st smallest to the 251st largest ratio),\n"
        "for 6 passes or more in both; where it holds 1, there is no measurable difference.\n"
        "Exit status: 0, 1 when the comparison cannot be written, 2 for a refused command line\n"
        "or report."};

ExitStatus run_compare_command(int argc, char** argv) {
  ComparisonForm form = ComparisonForm::text;
  bool help = false;
  const std::vector<Option> options = {
      choice_option("--format", "How the comparison is written", "a format", form,
                    std::vector<std::pair<std::string_view, ComparisonForm>>{
                        {"text", ComparisonForm::text},
                        {"markdown", ComparisonForm::markdown},
                        {"json", ComparisonForm::json},
                        {"svg", ComparisonForm::svg}}),
      flag_option("--help", "-h", "Show this help and end", help)};
  std::vector<std::string> paths;
  if (const std::optional<std::string> problem = read_command_line(
          compare_command, options, std::span<char* const>(argv + 2, argv + argc), paths)) {
    return refuse(*problem, true);
  }
  if (help) {
    return print_text(help_text(compare_command, options)) ? ExitStatus::complete
                                                           : ExitStatus::failure;
  }
  if (paths.size() < 2) {
    return refuse("give two reports or more to compare, not " + std::to_string(paths.size()), true);
  }

  std::vector<NamedReport> reports;
  for (const std::string& path : paths) {
    std::string reason;
    std::optional<FileIdentity> file;
    std::optional<ReadReport> report = report_at(path, reason, file);
    if (!report) return refuse(quoted_for_message(path) + " " + reason, false);
    if (!reports.empty()) {
      if (const std::optional<std::string> difference = other_work(*report, reports[0].report)) {
        return refuse(quoted_for_message(path) + " did other work than " +
                          quoted_for_message(reports[0].path) + ": " + *difference,
                      false);
      }
    }
    reports.push_back({.name = "", .path = path, .file = file, .report = std::move(*report)});
  }
  name_reports(reports);
  const std::string table = comparison_text(compared_runs(reports), reports[0].report, form);
  return print_text(table) ? ExitStatus::complete : ExitStatus::failure;
}

}  // namespace quorlane
