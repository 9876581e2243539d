// Output files written whole or not at all.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace quorlane {

// Creates a temporary file beside `path`, lets `write` fill it, flushes it to the disk, gives
// it the mode a new file gets (0666 less the umask) and renames it over `path`. False if
// anything failed, `write` included; then the temporary file is gone and `path` holds what it
// held before.
bool write_whole_file(const std::string& path,
                      const std::function<bool(std::FILE* file)>& write) noexcept;

}  // namespace quorlane
