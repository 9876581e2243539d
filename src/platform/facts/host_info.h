// What the run's report says about the machine that ran it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/run_report.h"

namespace quorlane {

// Reads /proc/cpuinfo, /etc/os-release (or /usr/lib/os-release), uname, the first processor's
// cpufreq files, /proc/meminfo and the machine's facts (machine_facts.h). Never fails: what cannot
// be read is reported as unknown, or as none for the optional facts.
HostInfo gather_host_info();

// The processors online (at least 1).
unsigned online_processor_count();

// The host's name (gethostname), "unknown" where it has none.
std::string host_name();

// A frequency in kHz as cpufreq writes it ("3400000\n") in MHz; none for anything but one
// whole positive number.
std::optional<double> mhz_from_cpufreq_khz(std::string_view text);

// MemTotal in the text of /proc/meminfo, in bytes (the file counts in kB of 1024 bytes); none
// where it is missing or unreadable.
std::optional<std::uint64_t> memory_bytes_from_meminfo(std::string_view meminfo);

// The processor's name in the text of /proc/cpuinfo: the first "model name" (x86, 32-bit
// ARM), else "Hardware" (older ARM kernels), else the "CPU implementer" and "CPU part"
// numbers (AArch64, whose kernels name no model), else "unknown". Runs of blanks become one.
std::string processor_model_from_cpuinfo(std::string_view cpuinfo);

// The first non-empty value of `key` in the text of /proc/cpuinfo, runs of blanks made one;
// empty where there is none.
std::string first_cpuinfo_value(std::string_view cpuinfo, std::string_view key);

// The value of `key` in the block of processor number `processor`; empty where there is none.
std::string cpuinfo_value_of(std::string_view cpuinfo, unsigned processor, std::string_view key);

// PRETTY_NAME in the text of an os-release file, unquoted and unescaped the way a shell
// reads it; "Linux", the default that os-release(5) gives, where there is none.
std::string pretty_name_from_os_release(std::string_view os_release);

}  // namespace quorlane
