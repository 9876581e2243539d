// The processor's facts from /proc/cpuinfo, cpufreq, intel_pstate, smt and /proc/cmdline.
#include "platform/facts/processor_facts.h"

#include <string_view>

#include "platform/facts/host_info.h"

namespace quorlane {
namespace {

// Each fact function turns one or two kernel files into a HostFact and keeps no state, so they can
// be called in any order. A read gives either text or a problem: a told fact carries the path it
// came from, an untold one the reason. Where a second source exists, it is read only if the first
// cannot be read or, for the microcode, names no value. When both fail, the reason joins the two
// problems.
constexpr std::string_view cpu_folder = "/sys/devices/system/cpu/";
constexpr std::string_view cpufreq0 = "/sys/devices/system/cpu/cpu0/cpufreq/";

std::string path_of(std::string_view folder, std::string_view name) {
  return std::string(folder) + std::string(name);
}

// The file's one-line text, or why there is none: missing, unreadable or empty.
HostFact text_fact(const FileText& file) {
  if (!file.text) return HostFact::untold(file.problem);
  std::string line = first_line(*file.text);
  // A file that can be read but starts with an empty line is untold too, so a text told here is
  // never empty.
  if (line.empty()) return HostFact::untold(file.path + " is empty");
  return HostFact::told(std::move(line), file.path);
}

// A file that holds "0" or "1": the flag it means (`one` for "1"), or why there is none.
HostFact flag_fact(const FileText& file, bool one) {
  if (!file.text) return HostFact::untold(file.problem);
  const std::string line = first_line(*file.text);
  // For no_turbo `one` is false, so "1" tells boost as off and "0" tells !false, boost on.
  if (line == "1") return HostFact::told(one, file.path);
  if (line == "0") return HostFact::told(!one, file.path);
  return HostFact::untold(file.path + " holds \"" + line + "\", not 0 or 1");
}

}  // namespace

HostFact microcode_fact(const FactFiles& files) {
  const FileText cpuinfo = files.read("/proc/cpuinfo");
  if (cpuinfo.text) {
    std::string revision = first_cpuinfo_value(*cpuinfo.text, "microcode");
    if (!revision.empty()) return HostFact::told(std::move(revision), cpuinfo.path);
  }
  const FileText version = files.read(path_of(cpu_folder, "cpu0/microcode/version"));
  // Once this file can be read its result stands: if it is empty, the reason names it alone and
  // not cpuinfo.
  if (version.text) return text_fact(version);
  return HostFact::untold((cpuinfo.text ? cpuinfo.path + " names no microcode" : cpuinfo.problem) +
                          " and " + version.problem);
}

HostFact boost_fact(const FactFiles& files) {
  const FileText boost = files.read(path_of(cpu_folder, "cpufreq/boost"));
  // A readable boost file settles the matter: if it holds neither 0 nor 1 the fact is untold, and
  // no_turbo is not tried.
  if (boost.text) return flag_fact(boost, true);
  const FileText no_turbo = files.read(path_of(cpu_folder, "intel_pstate/no_turbo"));
  if (no_turbo.text) return flag_fact(no_turbo, false);
  return HostFact::untold(boost.problem + " and " + no_turbo.problem +
                          ": no frequency driver tells of boost (none does in most virtual "
                          "machines)");
}

HostFact governor_fact(const FactFiles& files) {
  const FileText governor = files.read(path_of(cpufreq0, "scaling_governor"));
  // The folder is listed only when the governor cannot be read. If it has other files, text_fact
  // below gives the governor file's own problem instead.
  if (!governor.text && files.names_in(cpufreq0).empty()) {
    return HostFact::untold(std::string(cpufreq0) +
                            " is missing or empty: no cpufreq driver runs the processor (none "
                            "does in most virtual machines)");
  }
  return text_fact(governor);
}

HostFact energy_preference_fact(const FactFiles& files) {
  return text_fact(files.read(path_of(cpufreq0, "energy_performance_preference")));
}

HostFact smt_fact(const FactFiles& files) {
  const FileText active = files.read(path_of(cpu_folder, "smt/active"));
  if (active.text) return flag_fact(active, true);
  const FileText control = files.read(path_of(cpu_folder, "smt/control"));
  if (!control.text) return HostFact::untold(active.problem + " and " + control.problem);
  const std::string word = first_line(*control.text);
  if (word == "on") return HostFact::told(true, control.path);
  if (word == "off" || word == "forceoff" || word == "notsupported") {
    return HostFact::told(false, control.path);
  }
  // An unfamiliar word is quoted in the reason rather than taken for on or off.
  return HostFact::untold(control.path + " holds \"" + word + "\"");
}

HostFact mitigations_fact(const FactFiles& files) {
  const FileText cmdline = files.read("/proc/cmdline");
  if (!cmdline.text) return HostFact::untold(cmdline.problem);
  constexpr std::string_view key = "mitigations=";
  // Stays unset when the parameter is absent, which is told as "auto"; an empty string means
  // "mitigations=" without a value, which is untold.
  std::optional<std::string> given;
  std::string_view rest = *cmdline.text;
  // The kernel takes the last of a parameter given twice; "--" ends its own parameters.
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::size_t end = rest.find_first_of(" \t\n");
    const std::string_view word = rest.substr(0, end);
    // At the last word `end` is npos, and substr(npos) would throw, so the rest is emptied by
    // hand.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    if (word == "--") break;
    // Each match overwrites the one before: "mitigations=off quiet mitigations=auto --
    // mitigations=off" gives "auto".
    if (word.starts_with(key)) given = std::string(word.substr(key.size()));
  }
  if (!given) return HostFact::told(std::string("auto"), cmdline.path + ", which names none");
  if (given->empty()) return HostFact::untold(cmdline.path + " gives mitigations= no value");
  return HostFact::told(std::move(*given), cmdline.path);
}

}  // namespace quorlane
