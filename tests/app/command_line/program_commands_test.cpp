// The table of commands: the first argument names the command, and the run's help lists the
// others.
#include "app/command_line/program_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlane {
namespace {

int run(int, char**) {
  return 0;
}
int compare(int, char**) {
  return 1;
}
int merge(int, char**) {
  return 2;
}

const Command compare_help{
    .name = "prog compare", .summary = "", .operands = "A B...", .footer = ""};
const Command merge_help{.name = "prog merge", .summary = "", .operands = "", .footer = ""};
const ProgramCommand commands[] = {
    {.word = "compare", .command = &compare_help, .help = "compares them", .run = compare},
    {.word = "", .command = nullptr, .help = "", .run = run},
    {.word = "merge", .command = &merge_help, .help = "merges one", .run = merge},
};

int named(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  return named_command(commands, static_cast<int>(argv.size()), argv.data()).run(0, nullptr);
}

TEST(ProgramCommandsTest, TheFirstArgumentNamesTheCommandAndAnyOtherTheRun) {
  EXPECT_EQ(named({"prog"}), 0);
  EXPECT_EQ(named({"prog", "compare", "a.json"}), 1);
  EXPECT_EQ(named({"prog", "merge"}), 2);
  // Only the first argument, and only as a whole word.
  EXPECT_EQ(named({"prog", "--display=none", "compare"}), 0);
  EXPECT_EQ(named({"prog", "compar"}), 0);
  EXPECT_EQ(named({"prog", "compare="}), 0);
  EXPECT_EQ(named({"prog", ""}), 0);
}

// Each with its operands, where it takes any.
TEST(ProgramCommandsTest, TheRunsHelpListsTheOthersInTheTablesOrder) {
  EXPECT_EQ(other_commands_help(commands),
            "prog compare A B... compares them\n(see 'prog compare --help').\n"
            "prog merge merges one\n(see 'prog merge --help').");
}

}  // namespace
}  // namespace quorlane
