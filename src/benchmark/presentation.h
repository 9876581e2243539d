// The banner before the workload, the progress line before every viewport and the result
// after it, with the two clock readings that bound the measured span.
#pragma once

namespace quorlane {

void show_banner();
void show_progress(float inner_counter);
void show_result();

}  // namespace quorlane
