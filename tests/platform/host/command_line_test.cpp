// The option table: one row gives an option its help entry, its place in the refusals and its
// parsing, for any command.
#include "platform/host/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlane {
namespace {

enum class Colour { red, green };

struct Sample {
  Colour colour = Colour::green;
  int count = 4;
  bool quiet = false;
};

// Each row is tied to a field of `sample`: reading writes the chosen value there, and the value
// the field holds when the table is built is the default that help shows, here green and 4. So
// `sample` must outlive the table.
std::vector<Option> sample_table(Sample& sample) {
  return {choice_option("--colour", "The colour", "a colour", sample.colour,
                        std::vector<std::pair<std::string_view, Colour>>{{"red", Colour::red},
                                                                         {"green", Colour::green}}),
          whole_number_option("--count", "N", "How many", "a count", sample.count, 2, 12),
          flag_option("--quiet", "-q", "Say nothing", sample.quiet)};
}

const Command sample_command{
    .name = "sample", .summary = "A sample command.", .operands = "FILE...", .footer = "The end."};

// Gives nullopt when the arguments are accepted, otherwise the refusal's text. There is no program
// name in front: the first argument is already read as an option or operand.
std::optional<std::string> read(std::vector<std::string> arguments, Sample& sample,
                                std::vector<std::string>& operands) {
  // These point into the strings of `arguments`, the by-value copy, which must therefore not grow
  // or change until the reading is done.
  std::vector<char*> pointers;
  for (std::string& argument : arguments)
    pointers.push_back(argument.data());
  return read_command_line(sample_command, sample_table(sample), pointers, operands);
}

TEST(OptionTableTest, HelpComesFromTheRowsAndTheirFields) {
  Sample sample;
  const std::string help = help_text(sample_command, sample_table(sample));
  // Pieces, not the whole text, so the padding between columns may vary; the leading line break
  // and two spaces still pin each option to the start of its line.
  for (const char* entry :
       {"A sample command.\n", "Usage: sample [OPTIONS] FILE...\n", "\n  --colour red|green ",
        "The colour (default green)\n", "\n  --count N ", "How many (2 ... 12, default 4)\n",
        "\n  -q,--quiet ", "Say nothing\n", "\nThe end.\n"}) {
    EXPECT_NE(help.find(entry), std::string::npos) << entry << " in\n" << help;
  }
}

TEST(OptionTableTest, ReadsEachRowAndTheOperandsAnywhere) {
  Sample sample;
  std::vector<std::string> operands;
  // After "--" even "--count", a row's own name, is an operand. 12 is the greatest count allowed,
  // so the range includes its end.
  EXPECT_EQ(read({"a", "--colour", "red", "b", "--count=12", "-q", "--", "-c", "--count"}, sample,
                 operands),
            std::nullopt);
  EXPECT_EQ(sample.colour, Colour::red);
  EXPECT_EQ(sample.count, 12);
  EXPECT_TRUE(sample.quiet);
  EXPECT_EQ(operands, (std::vector<std::string>{"a", "b", "-c", "--count"}));
}

TEST(OptionTableTest, RefusesInTheRowsWords) {
  // 1 and 13 lie just outside 2 ... 12. "-q" and "--quiet" count as one option given twice, while
  // "-qq" and the shortened "--col" match no row.
  const struct {
    std::vector<std::string> arguments;
    std::string refusal;
  } cases[] = {
      {{"--colour=blue"}, "--colour: 'blue' is not a colour; use red or green"},
      {{"--count=1"}, "--count: '1' is not a count; use a whole number from 2 to 12"},
      {{"--count", "13"}, "--count: '13' is not a count; use a whole number from 2 to 12"},
      {{"--count"}, "--count: no value given; use a whole number from 2 to 12"},
      {{"-q", "--quiet"}, "--quiet is given 2 times; give it once"},
      {{"-qq"}, "'-qq' is not an option; the options are --colour, --count and --quiet"},
      {{"--col=red"},
       "'--col=red' is not an option; the options are --colour, --count and --quiet"},
  };
  for (const auto& c : cases) {
    Sample sample;
    std::vector<std::string> operands;
    EXPECT_EQ(read(c.arguments, sample, operands), c.refusal) << c.arguments[0];
  }
}

}  // namespace
}  // namespace quorlane
