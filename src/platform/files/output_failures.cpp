// The failure lines, handed to the closing lines, and whether there was one.
#include "platform/files/output_failures.h"

#include <atomic>

#include "platform/console/closing_lines.h"
#include "platform/console/shown_text.h"

namespace quorlane {
namespace {

std::atomic<bool> an_output_failed{false};

}  // namespace

void note_output_failure(std::string_view what, const std::string& path,
                         std::string_view reason) noexcept {
  an_output_failed.store(true);
  std::string line;
  try {
    line = "quorlane: cannot write the " + std::string(what) + " '" + shown_escaped(path) +
           "': " + std::string(reason) + "\n";
  } catch (...) {
    line.clear();
  }
  if (!line.empty()) add_output_failure_line(line);
}

bool output_file_failed() noexcept {
  return an_output_failed.load();
}

}  // namespace quorlane
