// The call sites of the benchmark's sequence, each named once: the addresses at which an error
// report places a failing operation.
#pragma once

#include "machine/errors/call_site.h"

namespace quorlane {

// A site keeps its name, and so its address, for as long as it is the same call: a new call
// takes a new name, and a call that goes away takes its name with it.
inline constexpr CallSiteTable workload_call_sites(
    "workload.cpp", {"set_screen_mode", "clear_screen", "pick_viewport", "round_to_int16 left",
                     "round_to_int16 top", "round_to_int16 right", "round_to_int16 bottom",
                     "set_viewport", "scatter_points"});

inline constexpr CallSiteTable presentation_call_sites("presentation.cpp",
                                                       {"set_colour banner", "set_colour text",
                                                        "locate_cursor progress",
                                                        "locate_cursor result"});

// Each file its own segment, so that no two sites of the sequence share an address.
static_assert(workload_call_sites.segment() != presentation_call_sites.segment());

}  // namespace quorlane
