// The affinity set by sched_getaffinity, and the cgroup v2 quota from /proc/self/cgroup and the
// cpu.max files of its cgroup and the ones above it.
#include "platform/process/usable_processors.h"

#include <sched.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

namespace quorlane {
namespace {

constexpr std::string_view cgroup_root = "/sys/fs/cgroup";

std::optional<std::string> first_line(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  return line;
}

std::optional<double> positive_number(std::string_view text) {
  long long number = 0;
  const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || last != text.data() + text.size() || number <= 0) {
    return std::nullopt;
  }
  return static_cast<double>(number);
}

// The cgroup v2 path of this process ("0::/user.slice/..."), or none where it has none.
std::optional<std::string> own_cgroup() {
  std::ifstream file("/proc/self/cgroup");
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with("0::")) return line.substr(3);
  }
  return std::nullopt;
}

void read_quota(UsableProcessors& usable) {
  const std::optional<std::string> cgroup = own_cgroup();
  if (!cgroup) {
    usable.quota_unread = "/proc/self/cgroup names no cgroup v2";
    return;
  }
  bool any_read = false;
  // From the process's own cgroup up to the root, each quota limits it.
  std::string path = *cgroup;
  while (true) {
    if (const std::optional<std::string> line =
            first_line(std::string(cgroup_root) + path + "/cpu.max")) {
      any_read = true;
      const std::optional<double> quota = cpu_max_processors(*line);
      if (quota && (!usable.quota_processors || *quota < *usable.quota_processors)) {
        usable.quota_processors = quota;
      }
    }
    if (path.empty() || path == "/") break;
    path.erase(path.rfind('/'));
  }
  // The root cgroup has no cpu.max, nor has a cgroup whose parent does not hand it the cpu
  // controller: neither limits the process. Only where the cgroup file system itself is not
  // there is nothing known.
  if (!any_read && !first_line(std::string(cgroup_root) + "/cgroup.controllers")) {
    usable.quota_unread = "no cpu.max of its cgroup " + *cgroup + " could be read, and " +
                          std::string(cgroup_root) + " is no cgroup v2 file system";
  }
}

}  // namespace

std::optional<double> cpu_max_processors(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::optional<double> quota = positive_number(line.substr(0, blank));
  const std::optional<double> period = positive_number(line.substr(blank + 1));
  if (!quota || !period) return std::nullopt;
  return *quota / *period;
}

UsableProcessors usable_processors() {
  UsableProcessors usable;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    usable.affinity_unread = std::string("sched_getaffinity: ") + std::strerror(errno);
  } else {
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
      if (CPU_ISSET(processor, &allowed)) usable.affinity.push_back(processor);
    }
  }
  read_quota(usable);
  return usable;
}

}  // namespace quorlane
