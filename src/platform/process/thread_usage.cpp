// The thread's resource usage, the stolen time and the load average, from the kernel.
#include "platform/process/thread_usage.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace quorlane {
namespace {

double seconds_of(const timeval& time) noexcept {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// The start of a small /proc file: its first `size` - 1 bytes at most.
std::string_view read_proc_file(const char* path, char* buffer, std::size_t size) noexcept {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ssize_t count = 0;
  do {
    count = ::read(fd, buffer, size - 1);
  } while (count < 0 && errno == EINTR);
  ::close(fd);
  return count > 0 ? std::string_view(buffer, static_cast<std::size_t>(count)) : std::string_view();
}

// The column of the processors' summed times that holds the stolen time (after "cpu": user,
// nice, system, idle, iowait, irq, softirq, steal).
constexpr int steal_column = 8;

}  // namespace

std::optional<std::uint64_t> steal_ticks_from_proc_stat(std::string_view proc_stat) noexcept {
  const std::string_view line = proc_stat.substr(0, proc_stat.find('\n'));
  if (!line.starts_with("cpu ")) return std::nullopt;
  std::size_t at = 3;
  std::uint64_t value = 0;
  for (int column = 1; column <= steal_column; ++column) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), value);
    if (error != std::errc() || (end != line.data() + line.size() && *end != ' ')) {
      return std::nullopt;
    }
    at = static_cast<std::size_t>(end - line.data());
  }
  return value;
}

UsageReading read_thread_usage() noexcept {
  UsageReading reading;
  rusage usage{};
  if (::getrusage(RUSAGE_THREAD, &usage) == 0) {
    reading.user_seconds = seconds_of(usage.ru_utime);
    reading.system_seconds = seconds_of(usage.ru_stime);
    reading.involuntary_context_switches = usage.ru_nivcsw;
  }
  // The first line is all that is wanted; a machine of many processors makes the file long.
  char text[512];
  const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
  if (const std::optional<std::uint64_t> steal =
          steal_ticks_from_proc_stat(read_proc_file("/proc/stat", text, sizeof text));
      steal && ticks_per_second > 0) {
    reading.steal_seconds = static_cast<double>(*steal) / static_cast<double>(ticks_per_second);
  }
  return reading;
}

ProcessUsage process_usage_of(const struct rusage& usage) noexcept {
  // Linux counts the resident high-water mark in kibibytes.
  return {.user_seconds = seconds_of(usage.ru_utime),
          .system_seconds = seconds_of(usage.ru_stime),
          .max_resident_bytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024};
}

ProcessUsage read_process_usage() noexcept {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return {};
  return process_usage_of(usage);
}

PassUsage usage_between(const UsageReading& before, const UsageReading& after,
                        unsigned processor_count) noexcept {
  PassUsage usage{
      .user_seconds = after.user_seconds - before.user_seconds,
      .system_seconds = after.system_seconds - before.system_seconds,
      .involuntary_context_switches =
          after.involuntary_context_switches - before.involuntary_context_switches,
      .steal_seconds = std::nullopt,
  };
  if (before.steal_seconds && after.steal_seconds && processor_count > 0) {
    usage.steal_seconds =
        (*after.steal_seconds - *before.steal_seconds) / static_cast<double>(processor_count);
  }
  return usage;
}

std::optional<double> one_minute_load_average() noexcept {
  char text[128];
  const std::string_view loadavg = read_proc_file("/proc/loadavg", text, sizeof text);
  if (loadavg.empty()) return std::nullopt;
  // "2.41 3.90 2.48 3/282 11986"
  double load = 0;
  const auto [end, error] = std::from_chars(loadavg.data(), loadavg.data() + loadavg.size(), load);
  if (error != std::errc() || end == loadavg.data() || load < 0) return std::nullopt;
  return load;
}

}  // namespace quorlane
