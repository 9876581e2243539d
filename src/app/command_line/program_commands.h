// The program's commands, one row each: the word that names it, what the program's help says
// of it, and its entry point. The program (app/main.cpp) holds the table and dispatches
// through it; the run's help lists the others from it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line/command_line.h"
#include "machine/exit_status.h"

namespace quorlane {

struct ProgramCommand {
  // The first argument that names it; empty for the run, which is the command of any other.
  std::string_view word;
  // Its own help's name and operands; null for the run, whose help is the program's.
  const Command* command;
  // What the program's help says it does ("compares the reports of runs").
  std::string_view help;
  // Reads the whole command line (argv[0] the program) and does the command; the exit status.
  ExitStatus (*run)(int argc, char** argv);
  // Its options, as the completions are written from them; null for the run, whose are
  // run_option_rows() (options.h).
  std::vector<Option> (*options)();
};

// The row that the command line names: the one whose word is its first argument, else the
// run's. The table holds one row with an empty word.
const ProgramCommand& named_command(std::span<const ProgramCommand> commands, int argc,
                                    char** argv) noexcept;

// What the run's help says after its options: each command besides the run, with its operands,
// what it does, and where its own help is.
std::string other_commands_help(std::span<const ProgramCommand> commands);

}  // namespace quorlane
