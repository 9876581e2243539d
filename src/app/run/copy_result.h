// What a copy of --jobs, or a sitting of --sittings, hands to the process that leads it, over a
// pipe: (a copy) that it is ready to start, then its counted passes, as lines of text that read
// back to the same values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/run/pass_series.h"

namespace quorlane {

// The copy's first line: its start-up is done, and it waits for the word to go.
inline constexpr std::string_view copy_ready_line = "ready\n";

// A line the copy writes before each of its passes (the warm-ups too), after copy_ready_line and
// before its series: the lead bounds a pass's time by it.
inline constexpr std::string_view copy_pass_begins_line = "begins\n";

// `series` as the copy hands it over: a line for when it began (and the load then), one per
// counted pass (every number exactly, its usage, its digest, the result's text last) and a
// closing line, so that a copy that ended halfway is told from one that handed over all; before
// it, a line that says the series was stopped, where it was (a sitting that Ctrl-C stopped; a
// copy's series is always complete: Ctrl-C reaches the lead, not the copies).
std::string copy_result_text(const PassSeries& series);

// The series back from what a copy handed over after copy_ready_line; none where it is not
// whole (no closing line, a line that does not read).
std::optional<PassSeries> read_copy_result(std::string_view text);

}  // namespace quorlane
