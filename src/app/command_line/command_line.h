// A command's options as one table, one row per option: its spellings, its value, its help and
// how the value is read. The help, the list of options, the refusals and the parsing all come
// from the rows.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/output_file.h"

namespace quorlane {

// What a shell's completion shows of an option: its description in a few words, the name of its
// value, and the values it offers (none where they are many; a file option offers files).
struct OptionCompletion {
  std::string brief;                // "where the screen is shown"
  std::string value_name;           // "display"; empty for a flag
  std::vector<std::string> values;  // "auto", "window", ...
};

struct Option {
  std::string name;        // "--display"
  std::string short_name;  // "-h"; empty where there is none
  std::string value_text;  // the value as --help shows it ("N", "FILE.png"); empty for a flag
  std::string help;        // what --help says of it, with the default where there is one
  std::string accepted;    // what the refusals say is accepted ("use a whole number from 1 to 8")
  // Reads the value as given (a flag's is empty) into the option's field. Where the value is
  // not accepted: what it is not, for the refusal ("is not a scale").
  std::function<std::optional<std::string>(const std::string& value)> read;
  OutputFile* file = nullptr;   // the field, where the value names an output file
  OptionCompletion completion;  // a choice's words are its values already

  bool is_flag() const noexcept { return value_text.empty(); }
};

// A flag: no value; `given` is set when it is given.
Option flag_option(std::string name, std::string short_name, std::string help, bool& given);

// A whole number from `minimum` to `maximum`, written as --help writes one: decimal digits, no
// sign, no blank, no leading zero. `what` names it in a refusal ("a scale"). The help ends with
// the range and `field`'s value as it stands, the default.
Option whole_number_option(std::string name, std::string value_text, std::string help,
                           std::string what, int& field, int minimum, int maximum);

// A number of per cent from `minimum` to `maximum`, written as --help writes one: decimal
// digits, at most one point with digits after it, no sign, no exponent, no leading zero
// before another digit ("1", "0.5", "12.25"). `fraction` takes it divided by 100. `what` names
// it in a refusal. The help ends with the range and `fraction`'s value as it stands, the
// default, in per cent.
Option per_cent_option(std::string name, std::string value_text, std::string help, std::string what,
                       double& fraction, double minimum, double maximum);

// Any text that is not empty and holds no control character (it is shown on one line).
Option text_option(std::string name, std::string value_text, std::string help, std::string what,
                   std::string& field);

// One of `words`, each standing for a value of `field`. The value text, the refusal and the
// help's default (the word of `field`'s value as it stands) come from the words.
template <typename Value>
Option choice_option(std::string name, std::string help, std::string what, Value& field,
                     std::vector<std::pair<std::string_view, Value>> words);

// The name of an output file, checked later (OutputFile::check).
Option output_file_option(std::string name, std::string value_text, std::string help,
                          OutputFile& field);

// `option` with its completion's description and value name (and `values`, where it has none).
Option completed(Option option, std::string brief, std::string value_name = "",
                 std::vector<std::string> values = {});

// The whole numbers from `minimum` to `maximum`, as a completion offers them.
std::vector<std::string> numbers_from(int minimum, int maximum);

// A command as its help shows it.
struct Command {
  std::string name;      // "quorlane", "quorlane compare"
  std::string summary;   // the help's first line
  std::string operands;  // the operands as the usage line shows them; empty: it takes none
  std::string footer;    // what the help says after the options; may be empty
};

// Reads `arguments` (those after the command's name) by `options`. Each option is given at most
// once, as "--name=value", "--name value" or a flag's names alone, and "--" ends the options.
// Operands, where the command takes them, may stand anywhere, and only they follow "--".
// Nothing else is accepted: no abbreviation, no flags run together, no value for a flag. On a
// refusal: its text ("--scale: '9' is not a scale; use a whole number from 1 to 8"), and the
// fields are as far as they were read.
std::optional<std::string> read_command_line(const Command& command,
                                             std::span<const Option> options,
                                             std::span<char* const> arguments,
                                             std::vector<std::string>& operands);

// The help text of `command`: a usage line and one entry per option, in the table's order.
std::string help_text(const Command& command, std::span<const Option> options);

// The words as a sentence lists them: "a, b and c" with `last_join` " and ".
std::string words_joined(const std::vector<std::string_view>& words, std::string_view last_join);

// `value` quoted and escaped for a message: "'--x\\x1b'".
std::string quoted_for_message(std::string_view value);

// Implementation of the template above.
Option choice_option_of_words(std::string name, std::string help, std::string what,
                              std::vector<std::string_view> words, std::size_t default_index,
                              std::function<void(std::size_t)> choose);

template <typename Value>
Option choice_option(std::string name, std::string help, std::string what, Value& field,
                     std::vector<std::pair<std::string_view, Value>> words) {
  std::vector<std::string_view> spellings;
  std::size_t default_index = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    spellings.push_back(words[i].first);
    if (words[i].second == field) default_index = i;
  }
  return choice_option_of_words(
      std::move(name), std::move(help), std::move(what), std::move(spellings), default_index,
      [&field, words](std::size_t chosen) { field = words[chosen].second; });
}

}  // namespace quorlane
