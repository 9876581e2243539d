// The program's commands, the run first: the table that the program dispatches through, that
// the run's help lists the others from, and that the documents are written from.
#pragma once

#include <span>

#include "app/command_line/program_commands.h"

namespace quorlane {

std::span<const ProgramCommand> program_commands() noexcept;

}  // namespace quorlane
