// The build's facts, from the header that CMake writes and the compiler's own macros.
#include "platform/facts/build_info.h"

#include <quorlane_build_info.h>

namespace quorlane {
namespace {

// Collects the build's facts once, in a static filled on the first call of build_info(), from
// which reported_build() makes its copies.
std::string compiler_name() {
#if defined(__clang__)
  // Clang defines __GNUC__ too, so it has to be tested first or it would be reported as GCC.
  return "Clang " __clang_version__;
#elif defined(__GNUC__)
  return "GCC " __VERSION__;
#else
  return "unknown";
#endif
}

}  // namespace

const BuildInfo& build_info() {
  static const BuildInfo info{.version = QUORLANE_BUILD_VERSION,
                              .revision = QUORLANE_BUILD_REVISION,
                              .compiler = compiler_name(),
                              .build_type = QUORLANE_BUILD_TYPE_NAME,
                              .compiler_flags = QUORLANE_BUILD_CXX_FLAGS};
  return info;
}

// The views become strings that the report owns, and an empty revision becomes no revision at all.
ReportedBuild reported_build() {
  const BuildInfo& build = build_info();
  return {.version = std::string(build.version),
          .revision =
              build.revision.empty() ? std::nullopt : std::optional<std::string>(build.revision),
          .compiler = build.compiler,
          .build_type = std::string(build.build_type),
          .compiler_flags = std::string(build.compiler_flags)};
}

}  // namespace quorlane
