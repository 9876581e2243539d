// The option table read with CLI11, after a first look at each argument that holds it to the
// spellings that --help shows, in the program's own words.
#include "app/command_line/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "platform/console/shown_text.h"

namespace quorlane {

// Turns a table of options into the reading of a command line and the text of its help. The
// builders fill an Option's texts and its read function, which checks a value and hands it on; the
// fields they set are held by reference and must outlive the table. read_command_line has
// check_spellings refuse unknown spellings and rewrite the rest into one plain form, lets CLI11
// collect the values, refuses repeats, and only then calls read for each option given. A refusal
// travels back as its message, and nullopt means success. help_text gives the same table to CLI11
// for the layout.
std::string words_joined(const std::vector<std::string_view>& words, std::string_view last_join) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? last_join : std::string_view(", ");
    text += words[i];
  }
  return text;
}

namespace {

// "the options are --display, --scale, ... and --version"
std::string options_listed(std::span<const Option> options) {
  std::vector<std::string_view> names;
  for (const Option& option : options)
    names.push_back(option.name);
  return "the options are " + words_joined(names, " and ");
}

// An argument read as one of the options: by one of its names alone ("--scale", "-h"), or by
// one with a value after "=" ("--scale=2").
struct Spelled {
  // Points into the caller's table, as `spelling` does, while `value` points into the argument; a
  // Spelled must not outlive either.
  const Option* option = nullptr;  // none: the argument spells no option
  std::string_view spelling;       // the name it was given by
  bool value_attached = false;
  std::string_view value;  // after the "="
};

// A name counts only where the argument ends after it or goes on with "=". So "--scaled" is not
// taken for "--scale", and one option's name may begin another's, whatever their order in the
// table.
Spelled spelled(std::string_view argument, std::span<const Option> options) {
  for (const Option& option : options) {
    for (const std::string* name : {&option.name, &option.short_name}) {
      // An option without a short name has an empty one, which every argument starts with, so it
      // must be skipped.
      if (name->empty() || !argument.starts_with(*name)) continue;
      if (argument.size() == name->size()) {
        return {.option = &option, .spelling = *name, .value_attached = false, .value = {}};
      }
      if (argument[name->size()] == '=') {
        // "--scale=" comes back with an attached but empty value, which check_spellings refuses;
        // without the flag it would look like "--scale" alone and swallow the next argument.
        return {.option = &option,
                .spelling = *name,
                .value_attached = true,
                .value = argument.substr(name->size() + 1)};
      }
    }
  }
  return {};
}

// A first look at each argument: every one is a spelling that --help shows, an operand where
// the command takes them, or "--" and the operands after it. The options go to
// `option_arguments` for CLI11, each value after its name and a "=", so that no value can look
// like anything else to it.
std::optional<std::string> check_spellings(const Command& command, std::span<const Option> options,
                                           std::span<char* const> arguments,
                                           std::vector<std::string>& option_arguments,
                                           std::vector<std::string>& operands) {
  const bool takes_operands = !command.operands.empty();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Everything after "--" is an operand even if it looks like an option, and this is the one way
    // to pass an operand such as "-5". A "--" with nothing after it is accepted by every command.
    if (argument == "--") {
      for (std::size_t j = i + 1; j < arguments.size(); ++j) {
        if (!takes_operands) {
          return quoted_for_message(arguments[j]) +
                 " comes after '--', which ends the options, and " + command.name +
                 " takes nothing else";
        }
        operands.emplace_back(arguments[j]);
      }
      return std::nullopt;
    }
    const Spelled spelling = spelled(argument, options);
    const Option* const option = spelling.option;
    if (option == nullptr) {
      // A lone "-" is too short to be an option here, so it passes as an operand where the command
      // takes them.
      const bool looks_like_an_option = argument.size() > 1 && argument[0] == '-';
      if (looks_like_an_option || !takes_operands) {
        return quoted_for_message(argument) + " is not an option; " + options_listed(options);
      }
      operands.emplace_back(argument);
      continue;
    }
    if (option->is_flag()) {
      if (spelling.value_attached) {
        return std::string(spelling.spelling) + " takes no value, but was given " +
               quoted_for_message(spelling.value);
      }
      option_arguments.emplace_back(argument);
      continue;
    }
    std::string_view value = spelling.value;
    if (!spelling.value_attached) {
      // The test for the last argument has to come before ++i, which would otherwise step past the
      // end.
      if (i + 1 == arguments.size()) return option->name + ": no value given; " + option->accepted;
      value = arguments[++i];  // its value, whatever else it looks like
      // A file named like an option more likely stands for a value left out.
      if (option->file != nullptr && (value == "--" || spelled(value, options).option)) {
        return option->name + ": " + quoted_for_message(value) +
               " is an option, not a file name; write " +
               quoted_for_message("./" + std::string(value)) + " for a file of that name";
      }
    }
    if (value.empty()) return option->name + ": '' is empty; " + option->accepted;
    // The long name is used whichever one was typed, so "-s 2" for an option named "--scale" goes
    // on as "--scale=2". The value is never a separate argument for CLI11, which could take one
    // with a leading dash for an option.
    option_arguments.push_back(option->name + "=" + std::string(value));
  }
  return std::nullopt;
}

}  // namespace

std::string quoted_for_message(std::string_view value) {
  return "'" + shown_escaped(value) + "'";
}

// `read` gets an empty string for a flag and cannot refuse it. `given` is only ever set to true,
// so the caller has to start it as false.
Option flag_option(std::string name, std::string short_name, std::string help, bool& given) {
  Option option;
  option.name = std::move(name);
  option.short_name = std::move(short_name);
  option.help = std::move(help);
  option.read = [&given](const std::string&) -> std::optional<std::string> {
    given = true;
    return std::nullopt;
  };
  return option;
}

// The help shows the field's value at the time of this call as the default, so the field must
// already hold it. Both bounds are included.
Option whole_number_option(std::string name, std::string value_text, std::string help,
                           std::string what, int& field, int minimum, int maximum) {
  Option option;
  option.name = std::move(name);
  option.value_text = std::move(value_text);
  option.help = std::move(help) + " (" + std::to_string(minimum) + " ... " +
                std::to_string(maximum) + ", default " + std::to_string(field) + ")";
  option.accepted =
      "use a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum);
  // The bounds and the refusal are copied into the function, and only the field is held by
  // reference. The refusal starts with "is not" because read_command_line puts the quoted value
  // before it.
  option.read = [&field, minimum, maximum, refusal = "is not " + what](
                    const std::string& value) -> std::optional<std::string> {
    const bool digits = !value.empty() && std::all_of(value.begin(), value.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    // Digits alone are let through, so signs and spaces are refused, and with them every negative
    // number, whatever the minimum. "0" passes, but "007" does not.
    if (!digits || (value.size() > 1 && value[0] == '0')) return refusal;
    int number = 0;
    const char* const end = value.data() + value.size();
    const auto [last, error] = std::from_chars(value.data(), end, number);
    // A number too large for int comes back as an error from from_chars and gets the same refusal
    // as one out of range. The field is written only after every test has passed.
    if (error != std::errc() || last != end || number < minimum || number > maximum) {
      return refusal;
    }
    field = number;
    return std::nullopt;
  };
  return option;
}

namespace {

// "0.5" for 0.005: a fraction as the per cent that --help shows.
std::string per_cent_text(double fraction) {
  char text[32];
  // %g drops trailing zeros, so 0.005 becomes "0.5" and 1 becomes "100".
  std::snprintf(text, sizeof text, "%g", fraction * 100);
  return text;
}

// Digits, then at most one point with digits after it; no leading zero before a digit.
bool spells_decimal(std::string_view value) {
  // Without a point, find gives npos and `whole` is the entire value. "0.5" splits into "0" and
  // "5"; "5." and ".5" each leave an empty side and are refused, and "1.2.3" fails on the second
  // point left in "2.3".
  const std::size_t point = value.find('.');
  const std::string_view whole = value.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? "" : value.substr(point + 1);
  const auto digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || (whole.size() > 1 && whole[0] == '0')) return false;
  return point == std::string_view::npos || digits(part);
}

}  // namespace

// `minimum` and `maximum` are in per cent, but `fraction` is a plain fraction: "0.5" is compared
// with the bounds as 0.5 and stored as 0.005. The bounds are divided by 100 for the texts because
// per_cent_text multiplies by 100.
Option per_cent_option(std::string name, std::string value_text, std::string help, std::string what,
                       double& fraction, double minimum, double maximum) {
  Option option;
  option.name = std::move(name);
  option.value_text = std::move(value_text);
  option.help = std::move(help) + " (" + per_cent_text(minimum / 100) + " ... " +
                per_cent_text(maximum / 100) + " per cent, default " + per_cent_text(fraction) +
                ")";
  option.accepted = "use a number of per cent from " + per_cent_text(minimum / 100) + " to " +
                    per_cent_text(maximum / 100) + ", such as 0.5";
  option.read = [&fraction, minimum, maximum, refusal = "is not " + what](
                    const std::string& value) -> std::optional<std::string> {
    // from_chars alone would also take "1e1", "inf" and "nan", so the spelling is checked first.
    if (!spells_decimal(value)) return refusal;
    double number = 0;
    const char* const end = value.data() + value.size();
    const auto [last, error] = std::from_chars(value.data(), end, number);
    if (error != std::errc() || last != end || number < minimum || number > maximum) {
      return refusal;
    }
    fraction = number / 100;
    return std::nullopt;
  };
  return option;
}

Option text_option(std::string name, std::string value_text, std::string help, std::string what,
                   std::string& field) {
  Option option;
  option.name = std::move(name);
  option.value_text = std::move(value_text);
  option.help = std::move(help);
  option.accepted = "use text that shows as it is: no control character, only UTF-8";
  option.read = [&field, refusal = "is not " +
                                   what](const std::string& value) -> std::optional<std::string> {
    // Shown as it is: the message form escapes nothing but its own backslashes.
    std::string as_shown;
    for (const char c : value)
      as_shown += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // Any difference means that something besides a backslash had to be escaped. The value a\b is
    // shown as a\\b, equals as_shown and is kept with its single backslash.
    if (shown_escaped(value) != as_shown) return refusal;
    field = value;
    return std::nullopt;
  };
  return option;
}

// `choose` gets the index of the word, so the order of `words` must match what the caller makes of
// it. `default_index` only picks the word that the help names; nothing is set to it here.
Option choice_option_of_words(std::string name, std::string help, std::string what,
                              std::vector<std::string_view> words, std::size_t default_index,
                              std::function<void(std::size_t)> choose) {
  Option option;
  option.name = std::move(name);
  for (const std::string_view word : words)
    option.value_text += (option.value_text.empty() ? "" : "|") + std::string(word);
  option.help = std::move(help) + " (default " + std::string(words[default_index]) + ")";
  // Three words a, b and c read "use a, b or c" here and "a|b|c" in the value text.
  option.accepted = "use " + words_joined(words, " or ");
  option.completion.values.assign(words.begin(), words.end());
  // `words` is moved away here, so the texts and the completion values have to be filled before
  // this. The function keeps views only, and the characters they show must live as long as the
  // option.
  option.read = [words = std::move(words), choose = std::move(choose), refusal = "is not " + what](
                    const std::string& value) -> std::optional<std::string> {
    const auto found = std::find(words.begin(), words.end(), value);
    if (found == words.end()) return refusal;
    choose(static_cast<std::size_t>(found - words.begin()));
    return std::nullopt;
  };
  return option;
}

Option completed(Option option, std::string brief, std::string value_name,
                 std::vector<std::string> values) {
  option.completion.brief = std::move(brief);
  option.completion.value_name = std::move(value_name);
  // Values already there, such as a choice option's words, win over the ones passed in.
  if (option.completion.values.empty()) option.completion.values = std::move(values);
  return option;
}

std::vector<std::string> numbers_from(int minimum, int maximum) {
  std::vector<std::string> numbers;
  for (int number = minimum; number <= maximum; ++number)
    numbers.push_back(std::to_string(number));
  return numbers;
}

Option output_file_option(std::string name, std::string value_text, std::string help,
                          OutputFile& field) {
  Option option;
  option.name = std::move(name);
  option.value_text = std::move(value_text);
  option.help = std::move(help);
  option.accepted = "give the name of a file to write";
  option.read = [&field](const std::string& value) -> std::optional<std::string> {
    field = OutputFile(value);
    return std::nullopt;
  };
  // Marks the option as one that names a file, which makes check_spellings refuse an option's name
  // as its separate value.
  option.file = &field;
  return option;
}

std::optional<std::string> read_command_line(const Command& command,
                                             std::span<const Option> options,
                                             std::span<char* const> arguments,
                                             std::vector<std::string>& operands) {
  std::vector<std::string> option_arguments;
  // On a refusal `operands` may already hold those that came before the refused argument, so the
  // caller should use them only after nullopt.
  if (std::optional<std::string> refusal =
          check_spellings(command, options, arguments, option_arguments, operands)) {
    return refusal;
  }

  // Every argument left is a flag or "--name=value" with a value that is not empty, so CLI11
  // reads each option's values in their order, one per occurrence.
  CLI::App app;
  // Removes CLI11's own help flag, whose names would clash with a help option in the table.
  app.set_help_flag();
  std::vector<CLI::Option*> parsed;
  // Sized in full before the loop because CLI11 keeps a reference to each values[i]; growing the
  // vector while options are added would leave those references dangling.
  std::vector<std::vector<std::string>> values(options.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& option = options[i];
    const std::string names =
        option.short_name.empty() ? option.name : option.short_name + "," + option.name;
    if (option.is_flag()) {
      parsed.push_back(app.add_flag(names)->disable_flag_override());
    } else {
      // TakeAll keeps every occurrence instead of refusing a second one inside CLI11, so the check
      // below can count them and quote the first two.
      parsed.push_back(app.add_option(names, values[i])
                           ->expected(1)
                           ->allow_extra_args(false)
                           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
    }
  }
  std::reverse(option_arguments.begin(), option_arguments.end());  // CLI11 reads from the back
  try {
    app.parse(option_arguments);
  } catch (const CLI::ParseError& error) {
    // The spellings that CLI11 refuses are refused above; this is for any it finds besides.
    return "the command line cannot be read: " + shown_escaped(error.what());
  }

  // Repeats are looked for in all options before any is read, so a command line refused for one
  // leaves every field as it was.
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& option = options[i];
    const std::size_t count = option.is_flag() ? parsed[i]->count() : values[i].size();
    if (count > 1) {
      std::string refusal = option.name + " is given " + std::to_string(count) + " times";
      if (!option.is_flag()) {
        refusal += " (" + quoted_for_message(values[i][0]) + ", then " +
                   quoted_for_message(values[i][1]) + ")";
      }
      return refusal + "; give it once";
    }
  }
  // Options are read in the table's order, not the order typed, up to the first refusal; the
  // fields of options read before it keep their new values.
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& option = options[i];
    const bool given = option.is_flag() ? parsed[i]->count() > 0 : !values[i].empty();
    if (!given) continue;
    const std::string value = option.is_flag() ? std::string() : values[i][0];
    // The pieces join into one sentence, for example: --scale: '9' is not a scale; use a whole
    // number from 1 to 8.
    if (const std::optional<std::string> not_accepted = option.read(value)) {
      return option.name + ": " + quoted_for_message(value) + " " + *not_accepted + "; " +
             option.accepted;
    }
  }
  return std::nullopt;
}

namespace {

// The usage line names the operands, which CLI11 2.1 cannot be told of otherwise.
class UsageFormatter : public CLI::Formatter {
 public:
  explicit UsageFormatter(std::string operands) : operands_(std::move(operands)) {}
  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string usage = CLI::Formatter::make_usage(app, std::move(name));
    if (operands_.empty()) return usage;
    // The operands go in before the last line end of CLI11's usage text, so they finish the usage
    // line and what follows stays in place.
    const std::size_t line_end = usage.rfind('\n');
    return usage.substr(0, line_end) + " " + operands_ + usage.substr(line_end);
  }

 private:
  std::string operands_;
};

}  // namespace

// Nothing is parsed here, so the options are registered without variables to store into, under the
// same names as in read_command_line.
std::string help_text(const Command& command, std::span<const Option> options) {
  CLI::App app{command.summary, command.name};
  app.set_help_flag();
  auto formatter = std::make_shared<UsageFormatter>(command.operands);
  formatter->column_width(34);
  app.formatter(formatter);
  for (const Option& option : options) {
    const std::string names =
        option.short_name.empty() ? option.name : option.short_name + "," + option.name;
    if (option.is_flag()) {
      app.add_flag(names)->description(option.help);
    } else {
      // option_text replaces CLI11's own note on the value with the table's value text.
      app.add_option(names)->description(option.help)->option_text(option.value_text);
    }
  }
  if (!command.footer.empty()) app.footer(command.footer);
  return app.help();
}

}  // namespace quorlane
