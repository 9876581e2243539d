// What the build itself was: its version, the source revision where it is known, the compiler,
// the build type and the compiler's flags, for --version and the run's report.
#pragma once

#include <string>
#include <string_view>

#include "report/run_report.h"

namespace quorlane {

struct BuildInfo {
  std::string_view version;         // the CMake project's version, e.g. "0.1.0"
  std::string_view revision;        // the source revision, e.g. "f99a473c1d2e"; empty if unknown
  std::string compiler;             // e.g. "GCC 12.2.0"
  std::string_view build_type;      // the CMake build type, e.g. "Release"
  std::string_view compiler_flags;  // the flags the sources were compiled with
};

const BuildInfo& build_info();

// The same facts as the report holds them.
ReportedBuild reported_build();

}  // namespace quorlane
