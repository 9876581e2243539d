// A run of the history named where compare takes a report's file: "@N" the N-th latest run
// ("@1" the latest), "@id:ID" the run of that id. A file whose name starts with "@" is given
// as "./@...".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorlane {

// Whether `operand` names a run of the history rather than a file: it starts with "@".
bool names_history_run(std::string_view operand) noexcept;

// The report of the run that `operand` names, as it was recorded; none, with `reason` in words
// that follow "cannot be read: ", where the operand is of neither form, the history cannot be
// read, or it holds no such run.
std::optional<std::string> history_run_text(std::string_view operand, std::string& reason);

}  // namespace quorlane
