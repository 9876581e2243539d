// The host's description: the processor's name from /proc/cpuinfo on each kind of machine,
// the distribution's name from os-release, and what a real run finds.
#include "platform/facts/host_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace quorlane {
namespace {

// The first three tests feed sample text to the host parsers and compare results, so they hold on
// any machine; the last runs gather_host_info on the real host and can only check the shape of
// what it finds. Text that yields nothing is an expected result, not an error: the processor
// becomes "unknown", the distribution "Linux", and a number an empty optional. Each table row goes
// through its parser alone, and the row's name or its input is printed when it fails.
TEST(HostInfoTest, NamesTheProcessorFromCpuinfo) {
  struct Case {
    std::string_view name;
    std::string_view cpuinfo;
    std::string_view model;
  };
  // The rows fix a ranking that does not follow the order of the lines: a model name that is not
  // empty, then Hardware, then the implementer with the part, then the part alone. In
  // aarch64_hardware the CPU part comes first in the text and Hardware still wins. Among several
  // model names the first with a value is taken, so "Other" is never the answer.
  const Case cases[] = {
      {"x86_blanks_collapsed",
       "processor\t: 0\nvendor_id\t: GenuineIntel\n"
       "model name\t: Intel(R) Xeon(R) CPU           E5-2670 0 @ 2.60GHz  \n"
       "processor\t: 1\nmodel name\t: Other\n",
       "Intel(R) Xeon(R) CPU E5-2670 0 @ 2.60GHz"},
      {"colon_in_value", "model name : Vendor: Part 9\n", "Vendor: Part 9"},
      {"empty_model_name_skipped", "model name\t:\nmodel name\t: AMD EPYC\n", "AMD EPYC"},
      {"arm32_model_name_before_hardware",
       "model name\t: ARMv7 Processor rev 4 (v7l)\nHardware\t: BCM2835\n",
       "ARMv7 Processor rev 4 (v7l)"},
      {"aarch64_hardware",
       "Processor\t: AArch64 Processor rev 4 (aarch64)\nCPU part\t: 0x804\n"
       "Hardware\t: Qualcomm Technologies, Inc SM8150\n",
       "Qualcomm Technologies, Inc SM8150"},
      {"aarch64_implementer_and_part",
       "processor\t: 0\nBogoMIPS\t: 50.00\nFeatures\t: fp asimd evtstrm\n"
       "CPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x3\n"
       "CPU part\t: 0xd0c\nCPU revision\t: 1\n",
       "CPU implementer 0x41, part 0xd0c"},
      {"part_alone", "CPU part\t: 0xd0c", "CPU part 0xd0c"},
      {"nothing_known", "processor\t: 0\nflags\t\t: fpu vme\n", "unknown"},
      {"empty", "", "unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(processor_model_from_cpuinfo(c.cpuinfo), c.model) << c.name;
  }
}

TEST(HostInfoTest, ReadsPrettyNameFromOsRelease) {
  struct Case {
    std::string_view name;
    std::string_view os_release;
    std::string_view pretty_name;
  };
  // Unlike the cpuinfo rows, the last assignment wins here. Inside double quotes a backslash
  // disappears only before a quote, a backslash, a dollar or a backtick; the raw string's \n stays
  // two characters. An empty value counts as a missing one.
  const Case cases[] = {
      {"debian",
       "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
       "VERSION_ID=\"12\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"single_quotes", "NAME=Fedora\nPRETTY_NAME='Fedora Linux 39 (Workstation)'\n",
       "Fedora Linux 39 (Workstation)"},
      {"bare", "PRETTY_NAME=Alpine", "Alpine"},
      {"escapes", R"(PRETTY_NAME="Say \"hi\" \\ \$5 \`x\` \n")", R"(Say "hi" \ $5 `x` \n)"},
      {"later_assignment_wins", "PRETTY_NAME=\"Old\"\nPRETTY_NAME=\"New\"\n", "New"},
      {"comment_and_longer_key_ignored",
       "#PRETTY_NAME=\"Commented\"\nPRETTY_NAME_OLD=\"Longer\"\nPRETTY_NAME=\"Real\"\n", "Real"},
      {"missing", "NAME=\"Some Linux\"\nID=some\n", "Linux"},
      {"empty_value", "PRETTY_NAME=\"\"\n", "Linux"},
      {"empty_file", "", "Linux"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pretty_name_from_os_release(c.os_release), c.pretty_name) << c.name;
  }
}

TEST(HostInfoTest, ReadsFrequencyGovernorAndMemory) {
  // The text is in kHz and the result in MHz, compared exactly: 2450123 / 1000.0 rounds to the
  // same double as the literal 2450.123. A final newline is accepted, but a unit after the number,
  // zero or a negative number gives nothing.
  const struct {
    std::string_view text;
    std::optional<double> mhz;
  } frequencies[] = {
      {"3400000\n", 3400.0}, {"2450123", 2450.123},  {"0\n", std::nullopt},
      {"", std::nullopt},    {"-5\n", std::nullopt}, {"3400000 kHz\n", std::nullopt},
  };
  for (const auto& f : frequencies) {
    EXPECT_EQ(mhz_from_cpufreq_khz(f.text), f.mhz) << f.text;
  }

  // A kB here is 1024 bytes, so 16 kB is 16384. The number 99999999999999999999 is above the
  // 64-bit limit of 18446744073709551615 and must give nothing, not a wrapped value.
  const struct {
    std::string_view meminfo;
    std::optional<std::uint64_t> bytes;
  } memories[] = {
      {"MemTotal:       24680648 kB\nMemFree:         1000 kB\n", 24680648ull * 1024},
      {"MemFree:  1000 kB\nMemTotal:\t 16 kB\n", 16ull * 1024},
      {"MemFree:  1000 kB\n", std::nullopt},
      {"MemTotal: lots kB\n", std::nullopt},
      {"MemTotal: 99999999999999999999 kB\n", std::nullopt},
  };
  for (const auto& m : memories) {
    EXPECT_EQ(memory_bytes_from_meminfo(m.meminfo), m.bytes) << m.meminfo;
  }
}

TEST(HostInfoTest, GathersEveryFieldOfThisHost) {
  const HostInfo host = gather_host_info();
  EXPECT_GT(host.processor_count, 0u);
  for (const std::string* field : {&host.processor_model, &host.operating_system, &host.kernel}) {
    // This has to stop the test, because front() and back() on an empty string are undefined.
    ASSERT_FALSE(field->empty());
    EXPECT_NE(field->front(), ' ') << *field;
    EXPECT_NE(field->back(), ' ') << *field;
    EXPECT_EQ(field->find('\n'), std::string::npos) << *field;
  }
  // Every Linux kernel has /proc/meminfo; cpufreq is there only where the kernel drives the
  // processor's frequency (not in most virtual machines).
  ASSERT_TRUE(host.memory_bytes.has_value());
  EXPECT_GT(*host.memory_bytes, 16u << 20);
  // An absent frequency or governor is replaced by a value that passes, so only one that is
  // present can fail.
  EXPECT_GT(host.processor_max_mhz.value_or(1.0), 0.0);
  EXPECT_FALSE(host.frequency_governor.value_or("none").empty());
}

}  // namespace
}  // namespace quorlane
