// The status line.
#include "platform/display/status_text.h"

namespace quorlane {
namespace {

// Starts with a space because status_text appends it straight after "running": pass 2 of 10 with
// count_is_most gives " pass 2 of at most 10".
std::string pass_text(const RunStatus& status) {
  if (status.pass_count <= 1 || status.pass < 1) return "";
  std::string text = " pass " + std::to_string(status.pass) +
                     (status.count_is_most ? " of at most " : " of ") +
                     std::to_string(status.pass_count);
  // Passes count from 1, so with warmup_count 2, passes 1 and 2 are marked and 3 is not.
  if (status.pass <= status.warmup_count) text += " (warm-up)";
  return text;
}

// Drops leading spaces only. Text without any other character gives an empty string, since substr
// would throw on npos.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string status_text(const RunStatus& status) {
  std::string text = "Quorlane";
  switch (status.phase) {
    case RunStatus::Phase::starting:
      break;
    case RunStatus::Phase::running:
      text += ": running" + pass_text(status);
      break;
    case RunStatus::Phase::waiting:
      text += ": done";
      if (!status.result_text.empty()) text += ", Result: " + trimmed(status.result_text);
      text += "; press a key to end";
      break;
  }
  return text;
}

}  // namespace quorlane
