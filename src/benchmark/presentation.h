// The banner before the workload, the progress line before every viewport and the result
// after it, with the two clock readings that bound the measured span.
#pragma once

#include <string_view>

#include "benchmark/run_result.h"

namespace quorlane {

inline constexpr std::string_view title_line = "Quorlane [Advanced] [ZR]";
inline constexpr std::string_view credit_line = "by the Quorlane team";
inline constexpr std::string_view notice_line = "(C) 2026 Quorlane developers";
inline constexpr std::string_view progress_label = "Progress: ";
inline constexpr std::string_view result_label = "Result: ";
inline constexpr float progress_base = 2500.0f;

static_assert(title_line.size() == 24 && credit_line.size() == 20 && notice_line.size() == 28);

void show_banner();
void show_progress(float inner_counter);
// The end reading and the result line; gives what the pass measured.
RunResult show_result();
// The final wait for a key, with no time limit: after the result line, once for a run of
// many passes.
void wait_after_result();

}  // namespace quorlane
