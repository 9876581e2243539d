// The call site that the tests name for their own calls of the machine's operations, where the
// address in a report is not what they look at.
#pragma once

#include "machine/errors/call_site.h"

namespace quorlane::testing {

inline constexpr CallSite test_call_site{0x7E57, 0x0001};

}  // namespace quorlane::testing
