// The table of the comparison's written forms, in the order that --format's help lists them;
// the first is the default.
#pragma once

#include <span>

#include "app/compare/comparison_format.h"

namespace quorlane {

extern const std::span<const ComparisonFormat> comparison_formats;

}  // namespace quorlane
