// unshare --mount with private propagation, so that the tmpfs on /dev is seen by nothing else.
#include "support/private_dev.h"

#include <unistd.h>

#include "support/process_helpers.h"

namespace quorlane::testing {

std::optional<std::string> run_with_private_dev(const std::string& script) {
  if (::geteuid() != 0) return std::nullopt;
  constexpr const char* ready = "private /dev ready\n";
  const std::string prepare =
      "mount -t tmpfs -o mode=755 quorlane-dev /dev && mknod -m 666 /dev/null c 1 3 && "
      "mknod -m 666 /dev/zero c 1 5 && mknod -m 666 /dev/full c 1 7 && echo 'private /dev "
      "ready' || exit 1\n";
  const std::string output = shell_output("unshare --mount --propagation private bash -c " +
                                          shell_quote(prepare + script) + " 2>/dev/null");
  if (!output.starts_with(ready)) return std::nullopt;
  return output.substr(std::string(ready).size());
}

}  // namespace quorlane::testing
