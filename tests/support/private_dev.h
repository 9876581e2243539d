// Device nodes for the tests that aim at them, never the machine's own: a mount namespace of
// the test's own with a tmpfs on /dev that holds only null, zero and full.
#pragma once

#include <optional>
#include <string>

namespace quorlane::testing {

// Runs `script` with bash in such a namespace and gives its standard output; nothing when the
// namespace cannot be made here (it takes root, and unshare).
std::optional<std::string> run_with_private_dev(const std::string& script);

}  // namespace quorlane::testing
