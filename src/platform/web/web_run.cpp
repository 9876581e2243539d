// One pass of the benchmark for the page or Node, which make its report.
#include "platform/web/web_run.h"

#include <quorlane_build_info.h>

#include <string_view>

#include "benchmark/presentation.h"
#include "benchmark/run_result.h"
#include "benchmark/workload.h"
#include "platform/web/page_imports.h"

namespace quorlane {
namespace {

void describe_this_build() {
  constexpr std::string_view version = QUORLANE_BUILD_VERSION;
  constexpr std::string_view revision = QUORLANE_BUILD_REVISION;
  constexpr std::string_view compiler = "Clang " __clang_version__;
  constexpr std::string_view build_type = QUORLANE_BUILD_TYPE_NAME;
  constexpr std::string_view flags = QUORLANE_BUILD_CXX_FLAGS;
  page::describe_build(version.data(), version.size(), revision.data(), revision.size(),
                       compiler.data(), compiler.size(), build_type.data(), build_type.size(),
                       flags.data(), flags.size());
}

}  // namespace

void run_web_benchmark() {
  const RunResult result = run_benchmark();
  describe_this_build();
  const RunTotals& totals = result.totals;
  page::pass_result(result.text.data(), result.text.size(), result.seconds,
                    result.monotonic_seconds, totals.viewports, totals.viewport_attempts,
                    totals.random_draws, totals.points_plotted, totals.points_inside);
  wait_after_result();
}

}  // namespace quorlane
