// The window display, where the build has one: an SDL window (window_backend.h), or, in a
// build without SDL, a window that never connects, so that asking for one is refused.
#pragma once

#include "platform/display/display_backend.h"

namespace quorlane {

// Made once, the first time a window is asked for; it lives for the whole process. A window
// whose display is lost (the X server ends, or refuses a request of the window's) calls
// `on_lost` on the display thread with a few words on what happened, and that ends the
// program.
DisplayBackend& make_window_backend(int scale_factor, void (*on_lost)(const char* what));

}  // namespace quorlane
