// What sets one run apart from another besides its time: where it ran, how it was shown, its
// build and its host. A comparison shows these beside the ratio of two runs, which they qualify.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/run_conditions.h"

namespace quorlane {

// Where a run ran: the native program, the web module under Node, or the page in a browser.
enum class RunPlace { native, node, browser };

// The page reports the display "browser"; Node's user agent begins with "Node.js".
RunPlace run_place(const RunConditions& conditions);
std::string_view run_place_key(RunPlace place);  // "native", "node", "browser"

struct RunDifference {
  std::string_view field;  // the fact's key: "display", "compiler_flags", ...
  std::string_view shown;  // its name in words: "where it ran", "compiler flags", ...
  std::string value;       // the run's, as shown: "window at scale 3"
  std::string first;       // the other run's
};

// The conditions in which `run` differs from `first`, in a fixed order: where it ran, the display
// and its form, standard output, the warm-up, the copies at once (--jobs), the build (version,
// revision, compiler, build type, flags) and the host (label, processor, kernel, frequency
// governor, boost, SMT, hypervisor, and the processor's frequency, which differs only by more
// than 2 %). A fact is compared
// only where both reports hold it: a report that does not know it differs in nothing.
std::vector<RunDifference> run_differences(const RunConditions& run, const RunConditions& first);

// One difference in words: "display: window at scale 3, not none".
std::string difference_text(const RunDifference& difference);

}  // namespace quorlane
