// What the run's report says about the machine and the build that ran it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/report_file.h"

namespace quorlane {

// Reads /proc/cpuinfo, /etc/os-release (or /usr/lib/os-release) and uname. Never fails: what
// cannot be read is reported as unknown.
HostInfo gather_host_info();

// The processor's name in the text of /proc/cpuinfo: the first "model name" (x86, 32-bit
// ARM), else "Hardware" (older ARM kernels), else the "CPU implementer" and "CPU part"
// numbers (AArch64, whose kernels name no model), else "unknown". Runs of blanks become one.
std::string processor_model_from_cpuinfo(std::string_view cpuinfo);

// PRETTY_NAME in the text of an os-release file, unquoted and unescaped the way a shell
// reads it; "Linux", the default that os-release(5) gives, where there is none.
std::string pretty_name_from_os_release(std::string_view os_release);

}  // namespace quorlane
