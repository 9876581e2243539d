// What the terminal display sends and what tests of it on a fake terminal allow for: the
// queries, the first bytes of each form's frame, the terminal's size as it tells it, and the
// time a run may take under a sanitizer's build on a slow machine.
#pragma once

#include <sys/ioctl.h>

#include <chrono>
#include <string>
#include <string_view>

namespace quorlane::testing {

using namespace std::chrono_literals;

inline constexpr auto start_allowance = 20s;
inline constexpr auto workload_timeout = 600s;

inline constexpr std::string_view kitty_query = "\x1b_Gi=31,";
inline constexpr std::string_view sixel_limit_query = "\x1b[?2;1;0S";
inline constexpr std::string_view cell_size_query = "\x1b[16t";
inline constexpr std::string_view attributes_query = "\x1b[c";

// The first bytes of a frame in each form.
inline constexpr std::string_view kitty_frame = "\x1b_Ga=T,";
inline constexpr std::string_view sixel_frame = "\x1bPq";
inline constexpr std::string_view cells_frame = "\xe2\x96\x80";  // an upper half block

// 100 x 40 cells of 8 x 16 pixels, as the terminal tells them.
inline constexpr winsize told_size{40, 100, 800, 640};

inline bool holds(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace quorlane::testing
