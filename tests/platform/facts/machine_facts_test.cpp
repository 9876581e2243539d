// The machine's facts read from fixture trees that stand for /proc and /sys: each fact told
// with its file where the file holds it, untold with a reason where it is missing, unreadable
// or garbage; and the hypervisor as this processor's CPUID tells it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/facts/hypervisor.h"
#include "platform/facts/machine_facts.h"
#include "platform/facts/pass_readings.h"
#include "platform/facts/processor_facts.h"
#include "support/folder_fixture.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

// A file of the tree and what it holds; `folder` instead makes a folder where the reader
// expects a file, which no one, root included, can read as one.
struct TreeFile {
  // Absolute, as on the real system; tree() cuts off the leading slash to place it under the root.
  std::string path;
  std::string text;
};
constexpr const char* folder = "<folder>";

// What a fact should be: told `value` read from `source`, or untold with each of `reason_parts`
// in its reason.
struct Expected {
  // Holds std::monostate when the fact should be untold.
  HostFact::Value value;
  std::string source;
  // Left empty for a told fact; check_fact uses that to choose between its two kinds of check.
  std::vector<std::string> reason_parts;
};
Expected told(HostFact::Value value, std::string source) {
  return {std::move(value), std::move(source), {}};
}
// Give at least one part: with an empty list check_fact would demand an empty reason, as it does
// for a told fact.
Expected untold(std::vector<std::string> reason_parts) {
  return {std::monostate{}, {}, std::move(reason_parts)};
}

// One row for check(): the files that exist, and the fact that the reader should make of them.
struct Case {
  std::string name;
  std::vector<TreeFile> files;
  Expected expected;
};

class MachineFactsTest : public testing::FolderFixture {
 protected:
  // Builds the root anew for each case, so no file of an earlier case can answer for a missing
  // one. All calls share the same folder, so a FactFiles must be read before the next call
  // replaces the files under it.
  FactFiles tree(const std::vector<TreeFile>& files) {
    const std::filesystem::path root = folder_ / "root";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const TreeFile& file : files) {
      // Without substr(1) the path would stay absolute, and operator/ would then drop the root and
      // point at the real /proc or /sys. "/proc/cpuinfo" becomes root/proc/cpuinfo.
      const std::filesystem::path path = root / file.path.substr(1);
      std::filesystem::create_directories(path.parent_path());
      // The left side is a std::string, so this compares the text and not the pointers.
      if (file.text == folder) {
        std::filesystem::create_directory(path);
      } else {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a reader opens it.
        std::ofstream(path) << file.text;
      }
    }
    return FactFiles(root.string());
  }

  // For readers that need nothing but the files. One with a further argument, such as
  // frequency_fact, does not fit this signature, so its test loops over its own rows and calls
  // check_fact.
  void check(HostFact (*read)(const FactFiles&), const std::vector<Case>& cases) {
    for (const Case& c : cases)
      check_fact(read(tree(c.files)), c.expected, c.name);
  }

  // Compares value and source exactly, but looks only for parts of a reason, so the wording around
  // those parts may change. The name tells which row failed.
  static void check_fact(const HostFact& fact, const Expected& expected, const std::string& name) {
    EXPECT_EQ(fact.value, expected.value) << name;
    EXPECT_EQ(fact.source, expected.source) << name;
    // A told fact must carry no reason at all, even when an earlier source failed before a later
    // one answered.
    if (expected.reason_parts.empty()) {
      EXPECT_EQ(fact.reason, "") << name;
    } else {
      EXPECT_FALSE(fact.is_told()) << name;
    }
    for (const std::string& part : expected.reason_parts)
      EXPECT_NE(fact.reason.find(part), std::string::npos) << name << ": " << fact.reason;
  }
};

const std::string cpu = "/sys/devices/system/cpu/";
// Built from cpu, so it must stay below it: constants of one file are initialised in the order of
// their definitions.
const std::string cpufreq0 = cpu + "cpu0/cpufreq/";

TEST_F(MachineFactsTest, Microcode) {
  // /proc/cpuinfo is asked first and sysfs second. When both fail, the reason has to name both
  // failures, and it keeps a file that lacks the entry apart from one that cannot be read.
  check(microcode_fact,
        {{"cpuinfo",
          {{"/proc/cpuinfo", "processor\t: 0\nmicrocode\t: 0xa20102\n"}},
          told(std::string("0xa20102"), "/proc/cpuinfo")},
         {"sysfs when cpuinfo names none",
          {{"/proc/cpuinfo", "processor\t: 0\n"}, {cpu + "cpu0/microcode/version", "0x2f\n"}},
          told(std::string("0x2f"), cpu + "cpu0/microcode/version")},
         {"neither",
          {{"/proc/cpuinfo", "processor\t: 0\n"}},
          untold({"/proc/cpuinfo names no microcode", "microcode/version is missing"})},
         {"cpuinfo unreadable",
          {{"/proc/cpuinfo", folder}},
          untold({"/proc/cpuinfo cannot be read", "microcode/version is missing"})}});
}

TEST_F(MachineFactsTest, Boost) {
  // The two files have opposite senses: cpufreq/boost holding 1 means on, while no_turbo holding 1
  // means off. The "0" without a newline shows that the line end is optional.
  check(boost_fact,
        {{"cpufreq on", {{cpu + "cpufreq/boost", "1\n"}}, told(true, cpu + "cpufreq/boost")},
         {"cpufreq off", {{cpu + "cpufreq/boost", "0\n"}}, told(false, cpu + "cpufreq/boost")},
         {"no_turbo set",
          {{cpu + "intel_pstate/no_turbo", "1\n"}},
          told(false, cpu + "intel_pstate/no_turbo")},
         {"no_turbo clear",
          {{cpu + "intel_pstate/no_turbo", "0"}},
          told(true, cpu + "intel_pstate/no_turbo")},
         {"garbage", {{cpu + "cpufreq/boost", "maybe\n"}}, untold({"holds \"maybe\", not 0 or 1"})},
         {"unreadable, then no_turbo missing",
          {{cpu + "cpufreq/boost", folder}},
          untold({"boost cannot be read", "no_turbo is missing"})},
         {"neither", {}, untold({"boost is missing", "no_turbo is missing", "virtual machines"})}});
}

TEST_F(MachineFactsTest, GovernorAndEnergyPreference) {
  // Two causes are kept apart: no cpufreq folder at all points to a missing driver, while a folder
  // that holds other files lacks just the governor. A file with only a newline counts as empty.
  check(governor_fact,
        {{"present",
          {{cpufreq0 + "scaling_governor", "performance\n"}},
          told(std::string("performance"), cpufreq0 + "scaling_governor")},
         {"no cpufreq driver", {}, untold({"cpufreq/ is missing or empty", "no cpufreq driver"})},
         {"empty", {{cpufreq0 + "scaling_governor", "\n"}}, untold({"scaling_governor is empty"})},
         {"missing beside others",
          {{cpufreq0 + "scaling_cur_freq", "2400000\n"}},
          untold({"scaling_governor is missing"})}});
  check(energy_preference_fact,
        {{"present",
          {{cpufreq0 + "energy_performance_preference", "balance_performance\n"}},
          told(std::string("balance_performance"), cpufreq0 + "energy_performance_preference")},
         {"missing", {}, untold({"energy_performance_preference is missing"})}});
}

TEST_F(MachineFactsTest, SimultaneousMultithreading) {
  // smt/active decides when it is there, and smt/control is the fallback. A control word that is
  // neither on nor off, such as notimplemented, leaves the fact untold instead of counting as
  // false.
  check(smt_fact,
        {{"active",
          {{cpu + "smt/active", "1\n"}, {cpu + "smt/control", "on\n"}},
          told(true, cpu + "smt/active")},
         {"inactive",
          {{cpu + "smt/active", "0\n"}, {cpu + "smt/control", "notsupported\n"}},
          told(false, cpu + "smt/active")},
         {"control on", {{cpu + "smt/control", "on\n"}}, told(true, cpu + "smt/control")},
         {"control forced off",
          {{cpu + "smt/control", "forceoff\n"}},
          told(false, cpu + "smt/control")},
         {"control unknown",
          {{cpu + "smt/control", "notimplemented\n"}},
          untold({"holds \"notimplemented\""})},
         {"active garbage", {{cpu + "smt/active", "2\n"}}, untold({"holds \"2\", not 0 or 1"})},
         {"neither", {}, untold({"smt/active is missing", "smt/control is missing"})}});
}

TEST_F(MachineFactsTest, Mitigations) {
  // The last option wins, and its value is kept whole with its comma, as in "auto,nosmt". A
  // command line without the option is still told, as the default auto, with a source that says
  // so; an option with nothing after the equals sign is untold.
  check(mitigations_fact,
        {{"given",
          {{"/proc/cmdline", "BOOT_IMAGE=/vmlinuz mitigations=off quiet\n"}},
          told(std::string("off"), "/proc/cmdline")},
         {"the last of two",
          {{"/proc/cmdline", "mitigations=off ro mitigations=auto,nosmt\n"}},
          told(std::string("auto,nosmt"), "/proc/cmdline")},
         {"none: the default",
          {{"/proc/cmdline", "ro quiet\n"}},
          told(std::string("auto"), "/proc/cmdline, which names none")},
         {"after -- it is init's",
          {{"/proc/cmdline", "ro -- mitigations=off\n"}},
          told(std::string("auto"), "/proc/cmdline, which names none")},
         {"no value", {{"/proc/cmdline", "mitigations= ro\n"}}, untold({"no value"})},
         {"missing", {}, untold({"/proc/cmdline is missing"})}});
}

TEST_F(MachineFactsTest, HypervisorFromCpuidElseDmi) {
  const std::string vendor = "/sys/class/dmi/id/sys_vendor";
  const std::string product = "/sys/class/dmi/id/product_name";
  const struct {
    std::string name;
    // Empty stands for a processor without CPUID, and only those rows expect an answer from the
    // DMI files.
    std::optional<CpuidHypervisor> cpuid;
    std::vector<TreeFile> files;
    // The first row gives QEMU in the DMI files and still expects "none", since an answer from
    // CPUID settles the matter. A DMI name that matches no known hypervisor gives an untold fact
    // and not "none", with the vendor and product quoted in the reason.
    Expected expected;
  } cases[] = {
      {"no bit",
       CpuidHypervisor{false, ""},
       {{vendor, "QEMU\n"}},
       told(std::string("none"), "CPUID leaf 1, ECX bit 31")},
      {"vendor",
       CpuidHypervisor{true, "KVMKVMKVM"},
       {},
       told(std::string("KVMKVMKVM"), "CPUID leaf 0x40000000")},
      {"bit without vendor",
       CpuidHypervisor{true, ""},
       {},
       told(std::string("unnamed"), "CPUID leaf 0x40000000")},
      {"dmi names one",
       std::nullopt,
       {{vendor, "QEMU\n"}, {product, "Standard PC (Q35)\n"}},
       told(std::string("QEMU"), "/sys/class/dmi/id")},
      {"dmi hyper-v",
       std::nullopt,
       {{vendor, "Microsoft Corporation\n"}, {product, "Virtual Machine\n"}},
       told(std::string("Hyper-V"), "/sys/class/dmi/id")},
      {"dmi names a real machine",
       std::nullopt,
       {{vendor, "Dell Inc.\n"}, {product, "PowerEdge R650\n"}},
       untold({"\"Dell Inc. PowerEdge R650\"", "no hypervisor it knows"})},
      {"nothing", std::nullopt, {}, untold({"no CPUID", "sys_vendor is missing"})},
  };
  for (const auto& c : cases)
    check_fact(hypervisor_fact(c.cpuid, tree(c.files)), c.expected, c.name);
}

TEST_F(MachineFactsTest, FrequencyOfTheProcessorThePassRanOn) {
  // Processor 0 comes first with another frequency, so a reader that took the first cpu MHz line
  // would give 1800 and fail.
  const std::string cpuinfo =
      "processor\t: 0\ncpu MHz\t\t: 1800.000\n\nprocessor\t: 2\ncpu MHz\t\t: 2445.404\n";
  // The first row has both sources, with 2400000 kHz read as 2400.0 MHz, and shows that cpufreq
  // comes before cpuinfo's 2445.404. Garbage in cpufreq still leads on to cpuinfo, and the reason
  // then tells of both.
  const struct {
    std::string name;
    std::vector<TreeFile> files;
    Expected expected;
  } cases[] = {
      {"cpufreq",
       {{cpu + "cpu2/cpufreq/scaling_cur_freq", "2400000\n"}, {"/proc/cpuinfo", cpuinfo}},
       told(2400.0, cpu + "cpu2/cpufreq/scaling_cur_freq")},
      {"cpuinfo's block of that processor",
       {{"/proc/cpuinfo", cpuinfo}},
       told(2445.404, "/proc/cpuinfo, processor 2")},
      {"garbage, no block",
       {{cpu + "cpu2/cpufreq/scaling_cur_freq", "fast\n"}, {"/proc/cpuinfo", "processor\t: 0\n"}},
       untold({"scaling_cur_freq holds no frequency", "gives processor 2 no cpu MHz"})},
      {"nothing", {}, untold({"scaling_cur_freq is missing", "/proc/cpuinfo is missing"})},
  };
  // The 2 is the processor that the pass ran on, matching cpu2 in the paths and "processor : 2" in
  // the text.
  for (const auto& c : cases)
    check_fact(frequency_fact(tree(c.files), 2), c.expected, c.name);
}

TEST_F(MachineFactsTest, HighestTemperature) {
  // Sensors give thousandths of a degree, so 61500 is told as 61.5. The cooling device's 90000
  // would win if it were taken for a sensor. In the failing row all three inputs count as sensors,
  // the impossible -273000, the unreadable one and the word, hence "no sensor of 3".
  const struct {
    std::string name;
    std::vector<TreeFile> files;
    Expected expected;
  } cases[] = {
      {"hottest of hwmon and thermal zones",
       {{"/sys/class/hwmon/hwmon0/temp1_input", "45000\n"},
        {"/sys/class/hwmon/hwmon1/temp2_input", "61500\n"},
        {"/sys/class/hwmon/hwmon1/temp2_label", "Tctl\n"},
        {"/sys/class/thermal/thermal_zone0/temp", "30000\n"},
        {"/sys/class/thermal/cooling_device0/cur_state", "90000\n"}},
       told(61.5, "/sys/class/hwmon/hwmon1/temp2_input")},
      {"a thermal zone alone",
       {{"/sys/class/thermal/thermal_zone3/temp", "72000\n"}},
       told(72.0, "/sys/class/thermal/thermal_zone3/temp")},
      {"failing sensors skipped",
       {{"/sys/class/hwmon/hwmon0/temp1_input", "-273000\n"},
        {"/sys/class/hwmon/hwmon0/temp2_input", folder},
        {"/sys/class/thermal/thermal_zone0/temp", "hot\n"}},
       untold({"no sensor of 3 gives a temperature"})},
      {"no sensor",
       {{"/sys/class/thermal/cooling_device0/cur_state", "0\n"}},
       untold({"no temperature sensor"})},
  };
  for (const auto& c : cases)
    check_fact(temperature_fact(tree(c.files)), c.expected, c.name);

  // A series' highest is the hottest of its passes', whichever reading it was.
  const auto reading = [](HostFact celsius) {
    // Only the temperature matters to series_temperature here, so the frequencies stay empty.
    return PassReadings{.start_mhz = {}, .end_mhz = {}, .highest_celsius = std::move(celsius)};
  };
  // The highest, 63.0, is neither first nor last, so taking either end would fail. The untold
  // first pass must not hide the later ones, and the source "/b" has to come along with its value.
  const std::optional<NamedFact> series = series_temperature(
      {reading(HostFact::untold("cold start")), reading(HostFact::told(58.0, "/a")),
       reading(HostFact::told(63.0, "/b")), reading(HostFact::told(60.0, "/c"))});
  ASSERT_TRUE(series);
  EXPECT_EQ(series->key, "highest_temperature_celsius");
  check_fact(series->fact, told(63.0, "/b"), "series");
  // With no reading told, the series still gives a fact, untold for the reason that its pass gave.
  check_fact(series_temperature({reading(HostFact::untold("no sensor here"))})->fact,
             untold({"no sensor here"}), "series without a sensor");
}

// This processor's own answer, against the flag that the kernel shows from the same CPUID bit.
TEST(CpuidHypervisorTest, AgreesWithTheKernelsHypervisorFlag) {
#if defined(__x86_64__) || defined(__i386__)
  const std::optional<CpuidHypervisor> cpuid = read_cpuid_hypervisor();
  ASSERT_TRUE(cpuid.has_value());
  const std::string cpuinfo = testing::read_file("/proc/cpuinfo");
  // The leading newline ties the match to the start of a line, so a line such as "vmx flags" is
  // not taken for it. The first processor's line is enough.
  const std::size_t flags = cpuinfo.find("\nflags");
  ASSERT_NE(flags, std::string::npos);
  // The blank added at the end lets " hypervisor " match even as the last word of the line; the
  // blanks on both sides keep it from matching inside a longer word.
  const std::string flag_line = cpuinfo.substr(flags, cpuinfo.find('\n', flags + 1) - flags) + " ";
  EXPECT_EQ(cpuid->present, flag_line.find(" hypervisor ") != std::string::npos) << flag_line;
  if (cpuid->present) {
    // A vendor signature is at most 12 printable characters ("KVMKVMKVM", "Microsoft Hv").
    EXPECT_LE(cpuid->vendor.size(), 12u);
    // From blank to tilde is the printable ASCII range, so a zero byte left as padding in the
    // vendor would fail here.
    for (const char c : cpuid->vendor)
      EXPECT_TRUE(c >= ' ' && c <= '~') << cpuid->vendor;
  }
  // Puts the answer in the test's report, so that a run shows which kind of machine it was on.
  RecordProperty("cpuid_hypervisor", cpuid->present ? cpuid->vendor : "none");
#else
  // Other architectures must give nothing, the case in which hypervisor_fact turns to the DMI
  // files.
  EXPECT_FALSE(read_cpuid_hypervisor().has_value());
#endif
}

}  // namespace
}  // namespace quorlane
