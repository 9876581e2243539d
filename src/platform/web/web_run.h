// The program that start-up enters on the web host: one pass, its result and report handed to
// the page, then the final wait.
#pragma once

#include <array>
#include <cstdint>

#include "machine/screen/palette.h"

namespace quorlane {

// The 8-bit value that each 6-bit component of the colour registers stands for on the page.
using WidenedComponents = std::array<std::uint8_t, max_component + 1>;

void run_web_benchmark(const WidenedComponents& widened_components);

}  // namespace quorlane
