// Command-line parsing with CLI11, and the program's own words for what it refuses.
#include "platform/host/options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console/shown_text.h"
#include "platform/host/build_info.h"
#include "platform/process/standard_streams.h"

namespace quorlane {
namespace {

constexpr std::string_view all_options =
    "the options are --display, --scale, --terminal-graphics, --screenshot, --report, --runs, "
    "--warmup, --help and --version";

// What each option that takes a value accepts, in the words of the messages.
struct ValueOption {
  std::string_view name;
  std::string_view accepted;
};
constexpr ValueOption display_option{"--display", "use auto, window, terminal or none"};
constexpr ValueOption scale_option{"--scale", "use a whole number from 1 to 8"};
constexpr ValueOption graphics_option{"--terminal-graphics", "use auto, kitty, sixel or cells"};
constexpr ValueOption screenshot_option{"--screenshot", "give the name of a file to write"};
constexpr ValueOption report_option{"--report", "give the name of a file to write"};
constexpr ValueOption runs_option{"--runs", "use a whole number from 1 to 1000"};
constexpr ValueOption warmup_option{"--warmup", "use a whole number from 0 to 100"};
constexpr std::array<ValueOption, 7> value_options = {
    display_option, scale_option, graphics_option, screenshot_option,
    report_option,  runs_option,  warmup_option};
constexpr std::array<std::string_view, 2> flags = {"--help", "--version"};

std::string in_quotes(std::string_view value) {
  return "'" + shown_escaped(value) + "'";
}

OptionsOutcome refuse(const std::string& problem) {
  std::fprintf(stderr, "quorlane: %s (see 'quorlane --help')\n", problem.c_str());
  return {.run = false, .exit_status = usage_exit_status};
}

// CLI11 reads two spellings in its own way: "--display=" with nothing after the "=" takes the
// next argument as its value, and "--help=0" sets the flag from the value. Both are refused
// here, before it reads them, and so is an option that ends the line without its value.
std::optional<std::string> lenient_spelling(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    for (const ValueOption& option : value_options) {
      if (argument == option.name) {
        if (i + 1 == argc) {
          return std::string(option.name) + ": no value given; " + std::string(option.accepted);
        }
        ++i;  // its value, whatever it looks like
      } else if (argument.size() == option.name.size() + 1 && argument.starts_with(option.name) &&
                 argument.back() == '=') {
        return std::string(option.name) + ": '' is empty; " + std::string(option.accepted);
      }
    }
    for (const std::string_view flag : flags) {
      if (argument.starts_with(flag) && argument.size() > flag.size() &&
          argument[flag.size()] == '=') {
        return std::string(flag) + " takes no value, but was given " +
               in_quotes(argument.substr(flag.size() + 1));
      }
    }
  }
  return std::nullopt;
}

// The one value of an option given at most once.
std::optional<std::string> single_value(const ValueOption& option,
                                        const std::vector<std::string>& values,
                                        std::string& problem) {
  if (values.empty()) return std::nullopt;
  if (values.size() > 1) {
    problem = std::string(option.name) + " is given " + std::to_string(values.size()) + " times (" +
              in_quotes(values[0]) + ", then " + in_quotes(values[1]) + "); give it once";
  } else if (values[0].empty()) {
    problem = std::string(option.name) + ": '' is empty; " + std::string(option.accepted);
  }
  return values[0];
}

std::string not_accepted(const ValueOption& option, const std::string& value,
                         std::string_view what) {
  return std::string(option.name) + ": " + in_quotes(value) + " is not " + std::string(what) +
         "; " + std::string(option.accepted);
}

// A whole number from `least` to `most`, written as the help writes it: decimal digits only,
// no sign, no blank, no leading zero.
std::optional<int> whole_number_within(const std::string& text, int least, int most) {
  if (text.empty() || text.size() > 4 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  int value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}

// Writes the text of --help or --version. False, with `reason`, if standard output cannot take
// it: it was closed at start (and /dev/null stands in for it), or a write fails.
bool print(const std::string& text, std::string& reason) {
  if (standard_stream_was_closed(STDOUT_FILENO)) {
    reason = std::strerror(EBADF);
    return false;
  }
  errno = 0;
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    reason = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

OptionsOutcome print_and_end(const std::string& text) {
  std::string reason;
  if (print(text, reason)) return {.run = false, .exit_status = 0};
  std::fprintf(stderr, "quorlane: write error: %s\n", reason.c_str());
  return {.run = false, .exit_status = write_error_exit_status};
}

}  // namespace

OptionsOutcome parse_host_options(int argc, char** argv) {
  if (const std::optional<std::string> problem = lenient_spelling(argc, argv)) {
    return refuse(*problem);
  }

  CLI::App app{"Quorlane: a 320 x 200, 256-colour video benchmark.", "quorlane"};
  // The flags are the program's own, so that they take no value and have one spelling each.
  app.set_help_flag();
  app.allow_extras();
  app.get_formatter()->column_width(34);
  CLI::Option* help = app.add_flag("--help")->description("Show this help and end");
  CLI::Option* version = app.add_flag("--version")->description("Show the version and end");
  for (CLI::Option* flag : {help, version})
    flag->disable_flag_override();

  // Each option's values as given, one per occurrence, checked below.
  std::vector<std::string> display_values, scale_values, graphics_values, screenshot_values,
      report_values, runs_values, warmup_values;
  const auto add = [&](const ValueOption& option, std::vector<std::string>& values,
                       const char* description, const char* text) {
    app.add_option(std::string(option.name), values, description)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->option_text(text);
  };
  add(display_option, display_values,
      "Where the screen is shown: auto, window, terminal or none (default auto)",
      "auto|window|terminal|none");
  add(scale_option, scale_values, "Window size as a multiple of 320 x 240 (1 ... 8, default 3)",
      "N");
  add(graphics_option, graphics_values,
      "How the terminal shows the screen: kitty or sixel images, character cells, or auto, "
      "which asks the terminal (default auto)",
      "auto|kitty|sixel|cells");
  add(screenshot_option, screenshot_values, "Write the final frame as an indexed PNG", "FILE.png");
  add(report_option, report_values, "Write the result as a JSON report", "FILE.json");
  add(runs_option, runs_values,
      "Counted passes of the benchmark in one run (1 ... 1000, default 1)", "N");
  add(warmup_option, warmup_values,
      "Passes before the counted ones, not counted (0 ... 100, default 0)", "K");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // The spellings that CLI11 refuses are refused above; this is for any it finds besides.
    return refuse("the command line cannot be read: " + shown_escaped(error.what()));
  }
  if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
    return refuse(in_quotes(extras.front()) + " is not an option; " + std::string(all_options));
  }

  std::string problem;
  HostOptions options;
  const std::optional<std::string> display = single_value(display_option, display_values, problem);
  const std::optional<std::string> scale = single_value(scale_option, scale_values, problem);
  const std::optional<std::string> graphics =
      single_value(graphics_option, graphics_values, problem);
  const std::optional<std::string> screenshot =
      single_value(screenshot_option, screenshot_values, problem);
  const std::optional<std::string> report = single_value(report_option, report_values, problem);
  const std::optional<std::string> runs = single_value(runs_option, runs_values, problem);
  const std::optional<std::string> warmup = single_value(warmup_option, warmup_values, problem);
  if (!problem.empty()) return refuse(problem);
  if (display) {
    constexpr std::pair<std::string_view, DisplayChoice> choices[] = {
        {"auto", DisplayChoice::automatic},
        {"window", DisplayChoice::window},
        {"terminal", DisplayChoice::terminal},
        {"none", DisplayChoice::none}};
    const auto* found = std::find_if(std::begin(choices), std::end(choices),
                                     [&](const auto& choice) { return choice.first == *display; });
    if (found == std::end(choices))
      return refuse(not_accepted(display_option, *display, "a display"));
    options.display = found->second;
  }
  if (scale) {
    // One digit, written as the help writes it: no sign, no blank, no leading zero, no base.
    if (scale->size() != 1 || (*scale)[0] < '0' + min_scale_factor ||
        (*scale)[0] > '0' + max_scale_factor) {
      return refuse(not_accepted(scale_option, *scale, "a scale"));
    }
    options.scale_factor = (*scale)[0] - '0';
  }
  if (graphics) {
    constexpr std::pair<std::string_view, TerminalGraphics> forms[] = {
        {"auto", TerminalGraphics::automatic},
        {"kitty", TerminalGraphics::kitty},
        {"sixel", TerminalGraphics::sixel},
        {"cells", TerminalGraphics::cells}};
    const auto* found = std::find_if(std::begin(forms), std::end(forms),
                                     [&](const auto& form) { return form.first == *graphics; });
    if (found == std::end(forms)) {
      return refuse(not_accepted(graphics_option, *graphics, "a terminal form"));
    }
    options.terminal_graphics = found->second;
  }
  if (runs) {
    const std::optional<int> count = whole_number_within(*runs, min_runs, max_runs);
    if (!count) return refuse(not_accepted(runs_option, *runs, "a number of passes"));
    options.runs = *count;
  }
  if (warmup) {
    const std::optional<int> count = whole_number_within(*warmup, min_warmup_runs, max_warmup_runs);
    if (!count) return refuse(not_accepted(warmup_option, *warmup, "a number of passes"));
    options.warmup_runs = *count;
  }

  // The command line is right: --help and --version answer it before any file is looked at.
  if (help->count() > 0) return print_and_end(app.help());
  if (version->count() > 0)
    return print_and_end("quorlane " + std::string(build_info().version) + "\n");

  if (screenshot) options.screenshot = OutputFile(*screenshot);
  if (report) options.report = OutputFile(*report);
  for (const auto& [option, file] : {std::pair{screenshot_option, &options.screenshot},
                                     std::pair{report_option, &options.report}}) {
    if (file->wanted() && !file->check(problem)) {
      return refuse(std::string(option.name) + ": " + in_quotes(file->path()) +
                    " cannot be written: " + problem);
    }
  }
  if (options.screenshot.wanted() && options.screenshot.same_file_as(options.report)) {
    return refuse("--screenshot and --report name the same file (" +
                  in_quotes(options.screenshot.path()) + " and " +
                  in_quotes(options.report.path()) + "); give each its own");
  }
  host_options = std::move(options);
  return {};
}

}  // namespace quorlane
