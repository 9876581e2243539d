// The text steps around the workload.
#include "benchmark/presentation.h"

namespace quorlane {

// Until the text output exists these three places of the sequence are empty steps.
void show_banner() {}
void show_progress(float) {}
void show_result() {}

}  // namespace quorlane
