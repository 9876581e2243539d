// The option table: one row gives an option its help entry, its place in the refusals and its
// parsing, for any command.
#include "app/command_line/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorlane {
namespace {

// Exercises the option table through two small tables of its own. Each row is tied to a variable,
// read_command_line parses an argument list against the rows, and the tests check both the values
// that land in those variables and what comes back: std::nullopt for an accepted line, the
// refusal's words otherwise. The help text is built from the same rows.
enum class Colour { red, green };

struct Sample {
  Colour colour = Colour::green;
  int count = 4;
  bool quiet = false;
};

// The rows write into `sample`, so it must outlive the table. Its initial values are the defaults
// that the help shows, and the row order is the order in which refusals list the options.
std::vector<Option> sample_table(Sample& sample) {
  return {choice_option("--colour", "The colour", "a colour", sample.colour,
                        std::vector<std::pair<std::string_view, Colour>>{{"red", Colour::red},
                                                                         {"green", Colour::green}}),
          whole_number_option("--count", "N", "How many", "a count", sample.count, 2, 12),
          flag_option("--quiet", "-q", "Say nothing", sample.quiet)};
}

const Command sample_command{
    .name = "sample", .summary = "A sample command.", .operands = "FILE...", .footer = "The end."};

// `arguments` is taken by value because the parser wants mutable char pointers; they point into
// these strings, which stay put until the call returns. No program name comes first: element 0 is
// already an argument.
std::optional<std::string> read(std::vector<std::string> arguments, Sample& sample,
                                std::vector<std::string>& operands) {
  std::vector<char*> pointers;
  for (std::string& argument : arguments)
    pointers.push_back(argument.data());
  return read_command_line(sample_command, sample_table(sample), pointers, operands);
}

TEST(OptionTableTest, HelpComesFromTheRowsAndTheirFields) {
  Sample sample;
  const std::string help = help_text(sample_command, sample_table(sample));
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
  // Covers a value after a space and after "=", with 12 as the inclusive upper bound. Past "--",
  // even "-c" and "--count" are operands.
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

// The rows for a number of per cent and for a line of text, each on its accepted spellings and
// its refused ones.
TEST(OptionTableTest, ReadsPerCentsAndText) {
  // Held as a fraction but read and shown in per cent: 0.01 appears as the default 1, and "12.25"
  // is stored as 0.1225.
  double fraction = 0.01;
  std::string name;
  const std::vector<Option> table = {
      per_cent_option("--share", "P", "How much", "a share", fraction, 0.1, 50),
      text_option("--name", "NAME", "Called", "a name", name)};
  const Command command{.name = "sample", .summary = "", .operands = "", .footer = ""};
  EXPECT_NE(help_text(command, table).find("How much (0.1 ... 50 per cent, default 1)"),
            std::string::npos);
  // Every call shares one table, yet repeated "--share" is accepted, since repeats are counted
  // within a single command line.
  const auto read_one = [&](std::string argument) {
    std::vector<char*> pointers{argument.data()};
    std::vector<std::string> operands;
    return read_command_line(command, table, pointers, operands);
  };
  const struct {
    std::string value;
    double fraction;
  } accepted[] = {{"1", 0.01}, {"0.5", 0.005}, {"12.25", 0.1225}, {"50", 0.5}, {"0.1", 0.001}};
  for (const auto& c : accepted) {
    EXPECT_EQ(read_one("--share=" + c.value), std::nullopt) << c.value;
    EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.value;
  }
  const std::string refused_share =
      "' is not a share; use a number of per cent from 0.1 to 50, such as 0.5";
  // The first two are out of range; the rest are refused for their spelling, though strtod would
  // read a number from each.
  for (const char* value : {"0.05", "51", "01", ".5", "5.", "1e1", "-1", "1%", "0x1", " 1"}) {
    EXPECT_EQ(read_one(std::string("--share=") + value),
              "--share: '" + std::string(value) + refused_share)
        << value;
  }

  for (const char* value : {"alpha", "caf\u00e9 au lait", "back\\slash"}) {
    EXPECT_EQ(read_one(std::string("--name=") + value), std::nullopt) << value;
    EXPECT_EQ(name, value);
  }
  const std::string refused_name =
      " is not a name; use text that shows as it is: no control character, only UTF-8";
  // Refusals escape what they quote. U+202E is valid UTF-8 but reverses the direction of the text
  // after it, so it is refused too and shown as its three bytes.
  EXPECT_EQ(read_one("--name=two\nlines"), "--name: 'two\\nlines'" + refused_name);
  EXPECT_EQ(read_one("--name=bad\xff"), "--name: 'bad\\xff'" + refused_name);
  EXPECT_EQ(read_one("--name=\u202egnirts"), "--name: '\\xe2\\x80\\xaegnirts'" + refused_name);
}

}  // namespace
}  // namespace quorlane
