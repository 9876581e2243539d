// How long a test waits for an event that must come: a guard against a hang, never the time the
// event is expected within. Generous, so that a machine under load or a sanitizer build passes.
#pragma once

#include <chrono>

namespace quorlane::testing {

inline constexpr std::chrono::seconds patience{60};

}  // namespace quorlane::testing
