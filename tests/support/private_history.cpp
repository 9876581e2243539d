// Compiled into every test binary: the programs that its tests start record no history, and
// would find none of the user's, for they look in a data folder of the binary's own. A test
// of the history gives its runs a folder of its own and QUORLANE_HISTORY unset.
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateDataFolder {
 public:
  PrivateDataFolder() : owner_(::getpid()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") +
                          "/quorlane-test-data.XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    ::setenv("QUORLANE_HISTORY", "off", 1);
    // Where the folder cannot be made, a path that nothing can be made under, never the user's.
    ::setenv("XDG_DATA_HOME", folder_.empty() ? "/proc/quorlane-no-data" : folder_.c_str(), 1);
  }
  ~PrivateDataFolder() {
    // A child that a death test forked ends with the binary's copy of this; only the binary
    // itself removes the folder.
    if (folder_.empty() || ::getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PrivateDataFolder(const PrivateDataFolder&) = delete;
  PrivateDataFolder& operator=(const PrivateDataFolder&) = delete;

 private:
  pid_t owner_;
  std::string folder_;
};

const PrivateDataFolder private_data_folder;

}  // namespace
