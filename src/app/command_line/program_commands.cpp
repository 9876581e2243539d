// The command that the first argument names, and the commands as the run's help lists them.
#include "app/command_line/program_commands.h"

namespace quorlane {

const ProgramCommand& named_command(std::span<const ProgramCommand> commands, int argc,
                                    char** argv) noexcept {
  // Stays null unless a row has an empty word, so the table must hold one for the return below to
  // be valid.
  const ProgramCommand* run = nullptr;
  for (const ProgramCommand& command : commands) {
    if (command.word.empty()) {
      // The search goes on, so the run's row may stand anywhere. An empty first argument also ends
      // up here.
      run = &command;
    } else if (argc > 1 && command.word == argv[1]) {
      return command;
    }
  }
  return *run;
}

std::string other_commands_help(std::span<const ProgramCommand> commands) {
  std::string text;
  for (const ProgramCommand& command : commands) {
    if (command.command == nullptr) continue;
    const std::string& name = command.command->name;
    // Separates entries, so the text has no newline at its end.
    if (!text.empty()) text += "\n";
    const std::string& operands = command.command->operands;
    // For example: "quorlane compare REPORT.json REPORT.json... compares the reports of runs",
    // then "(see 'quorlane compare --help')." on the next line.
    text += name + (operands.empty() ? "" : " " + operands) + " " + std::string(command.help) +
            "\n(see '" + name + " --help').";
  }
  return text;
}

}  // namespace quorlane
