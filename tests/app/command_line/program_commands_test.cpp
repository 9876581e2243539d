// The table of commands: the first argument names the command, and the run's help lists the
// others.
#include "app/command_line/program_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quorlane {
namespace {

ExitStatus ran(int, char**) {
  return ExitStatus::complete;
}

const Command compare_help{
    .name = "prog compare", .summary = "", .operands = "A B...", .footer = ""};
const Command merge_help{.name = "prog merge", .summary = "", .operands = "", .footer = ""};
const ProgramCommand commands[] = {
    {.word = "compare",
     .command = &compare_help,
     .help = "compares them",
     .run = ran,
     .options = nullptr},
    {.word = "", .command = nullptr, .help = "", .run = ran, .options = nullptr},
    {.word = "merge", .command = &merge_help, .help = "merges one", .run = ran, .options = nullptr},
};

// The word of the row that the command line names; empty for the run.
std::string_view named(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  return named_command(commands, static_cast<int>(argv.size()), argv.data()).word;
}

TEST(ProgramCommandsTest, TheFirstArgumentNamesTheCommandAndAnyOtherTheRun) {
  EXPECT_EQ(named({"prog"}), "");
  EXPECT_EQ(named({"prog", "compare", "a.json"}), "compare");
  EXPECT_EQ(named({"prog", "merge"}), "merge");
  // Only the first argument, and only as a whole word.
  EXPECT_EQ(named({"prog", "--display=none", "compare"}), "");
  EXPECT_EQ(named({"prog", "compar"}), "");
  EXPECT_EQ(named({"prog", "compare="}), "");
  EXPECT_EQ(named({"prog", ""}), "");
}

// Each with its operands, where it takes any.
TEST(ProgramCommandsTest, TheRunsHelpListsTheOthersInTheTablesOrder) {
  EXPECT_EQ(other_commands_help(commands),
            "prog compare A B... compares them\n(see 'prog compare --help').\n"
            "prog merge merges one\n(see 'prog merge --help').");
}

}  // namespace
}  // namespace quorlane
