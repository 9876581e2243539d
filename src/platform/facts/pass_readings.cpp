// Frequencies from cpufreq or /proc/cpuinfo, temperatures from hwmon and the thermal zones.
#include "platform/facts/pass_readings.h"

#include <sched.h>

#include <charconv>
#include <string>
#include <string_view>

#include "platform/facts/host_info.h"

namespace quorlane {
namespace {

// The whole number, possibly signed, that the first line of `text` is; none otherwise.
std::optional<long long> whole_line(std::string_view text) {
  const std::string line = first_line(text);
  long long value = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  // The whole line must be the number: "45000\n" gives 45000, while "45000 mC" leaves characters
  // over and gives none.
  if (line.empty() || error != std::errc{} || end != line.data() + line.size()) return std::nullopt;
  return value;
}

std::optional<double> decimal(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as !(value > 0) so that a NaN, which from_chars can parse, is refused along with zero
  // and negative numbers. The empty text that cpuinfo_value_of gives for a missing field is
  // refused too.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !(value > 0)) {
    return std::nullopt;
  }
  return value;
}

// The sensors' files of one kind: hwmon's temp*_input in each of its devices, or each thermal
// zone's temp.
std::vector<std::string> sensor_files(const FactFiles& files) {
  std::vector<std::string> paths;
  const std::string hwmon = "/sys/class/hwmon/";
  // A missing folder lists no names, so its loop adds nothing. Since names_in sorts, the paths
  // come in a steady order, hwmon before the thermal zones.
  for (const std::string& device : files.names_in(hwmon)) {
    for (const std::string& name : files.names_in(hwmon + device)) {
      if (name.starts_with("temp") && name.ends_with("_input")) {
        paths.push_back(hwmon + device + "/" + name);
      }
    }
  }
  const std::string thermal = "/sys/class/thermal/";
  for (const std::string& zone : files.names_in(thermal)) {
    if (zone.starts_with("thermal_zone")) paths.push_back(thermal + zone + "/temp");
  }
  return paths;
}

}  // namespace

// Tries the processor's cpufreq file first and its block in /proc/cpuinfo second. What went wrong
// with the first is kept in words, so that an untold fact gives the reasons for both. cpufreq
// counts in kHz, so "2100000" becomes 2100.0 MHz, while the cpuinfo value is taken as MHz already.
HostFact frequency_fact(const FactFiles& files, unsigned processor) {
  const FileText current = files.read("/sys/devices/system/cpu/cpu" + std::to_string(processor) +
                                      "/cpufreq/scaling_cur_freq");
  if (current.text) {
    const std::optional<long long> khz = whole_line(*current.text);
    if (khz && *khz > 0) return HostFact::told(static_cast<double>(*khz) / 1000.0, current.path);
  }
  const std::string current_problem =
      current.text ? current.path + " holds no frequency" : current.problem;
  const FileText cpuinfo = files.read("/proc/cpuinfo");
  if (!cpuinfo.text) return HostFact::untold(current_problem + " and " + cpuinfo.problem);
  const std::string shown = cpuinfo_value_of(*cpuinfo.text, processor, "cpu MHz");
  if (const std::optional<double> mhz = decimal(shown)) {
    return HostFact::told(*mhz, cpuinfo.path + ", processor " + std::to_string(processor));
  }
  return HostFact::untold(current_problem + " and " + cpuinfo.path + " gives processor " +
                          std::to_string(processor) + " no cpu MHz");
}

HostFact temperature_fact(const FactFiles& files) {
  const std::vector<std::string> paths = sensor_files(files);
  if (paths.empty()) {
    return HostFact::untold(
        "no temperature sensor: /sys/class/hwmon and /sys/class/thermal name none (a virtual "
        "machine has none)");
  }
  // This reason stands until the first usable reading, since hotter prefers a told fact to an
  // untold one; if no sensor gives one, it is the result.
  HostFact hottest = HostFact::untold("no sensor of " + std::to_string(paths.size()) +
                                      " gives a temperature (" + paths.front() + ", ...)");
  for (const std::string& path : paths) {
    const FileText file = files.read(path);
    if (!file.text) continue;
    // Sensors that are off or failing answer with an error or a value far below any room.
    const std::optional<long long> millidegrees = whole_line(*file.text);
    // Both limits are themselves refused. A reading of 45500 passes and becomes 45.5 degrees; one
    // of -50000 is skipped, so it cannot stand as the hottest where no other sensor answers.
    if (!millidegrees || *millidegrees <= -50'000 || *millidegrees >= 200'000) continue;
    hottest = hotter(hottest, HostFact::told(static_cast<double>(*millidegrees) / 1000.0, path));
  }
  return hottest;
}

// A told fact beats an untold one; if both are untold or equal, `a` is returned, so callers pass
// the earlier reading first. Told facts must hold a double, or std::get throws.
HostFact hotter(const HostFact& a, const HostFact& b) {
  if (!b.is_told()) return a;
  if (!a.is_told()) return b;
  return std::get<double>(b.value) > std::get<double>(a.value) ? b : a;
}

PassReadings read_pass_readings(const FactFiles& files) {
  // This is the processor that the calling thread is on at this moment, so the call belongs on the
  // thread whose speed is wanted. The scheduler may move the thread afterwards; the frequency is
  // still that of the processor named here.
  const int processor = ::sched_getcpu();
  HostFact frequency = processor >= 0 ? frequency_fact(files, static_cast<unsigned>(processor))
                                      : HostFact::untold("sched_getcpu names no processor");
  HostFact temperature = temperature_fact(files);
  // Initialisers in braces run in the order written, so start_mhz is copied before end_mhz takes
  // the value by move. One reading fills both until pass_readings_between joins two of them.
  return {.start_mhz = frequency,
          .end_mhz = std::move(frequency),
          .highest_celsius = std::move(temperature)};
}

// Takes the start from the first reading and the end from the second: 2100 MHz before and 3400 MHz
// after give exactly these two. The temperature is the higher of the two readings; a peak between
// them is not seen.
PassReadings pass_readings_between(const PassReadings& before, const PassReadings& after) {
  return {.start_mhz = before.start_mhz,
          .end_mhz = after.end_mhz,
          .highest_celsius = hotter(before.highest_celsius, after.highest_celsius)};
}

}  // namespace quorlane
