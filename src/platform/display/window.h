// The window display, where the build has one: an SDL window (window_backend.h), or, in a
// build without SDL, a window that never connects, so that asking for one is refused.
#pragma once

#include "platform/display/display_backend.h"

namespace quorlane {

// Made once, the first time a window is asked for; it lives for the whole process.
DisplayBackend& make_window_backend(int scale_factor);

}  // namespace quorlane
