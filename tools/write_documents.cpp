// Writes, at build time, the parts of the documents that follow the program's tables: the
// report's JSON Schema, from its hand-kept template with the format, the totals and the
// warning codes filled in, the manual page's list of the warnings, and the bash and zsh
// completions, from their hand-kept scripts with the run's options and the commands filled in,
// and what the manual page's text takes from the tables: the headings of its options, its list
// of the totals, the report formats written and read, and the displays and terminal forms that
// a report names (a CMake script that sets OPTION_<name>, TOTALS_LIST, REPORT_FORMAT, ...).
//   quorlane_documents schema TEMPLATE OUTPUT
//   quorlane_documents warnings OUTPUT
//   quorlane_documents bash-completion TEMPLATE OUTPUT
//   quorlane_documents zsh-completion TEMPLATE OUTPUT
//   quorlane_documents manual-fills OUTPUT
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line/options.h"
#include "app/commands.h"
#include "app/run/run_warnings.h"
#include "benchmark/named_totals.h"
#include "platform/display/display.h"
#include "platform/display/terminal_graphics.h"
#include "report/report_file.h"
#include "report/report_reader.h"

namespace quorlane {
namespace {

using Json = nlohmann::ordered_json;

// `words` of a table of choices, but "auto", which a report never names, put before what the
// template's list holds besides (the web page's canvas, the null of no terminal form).
template <typename Value>
void prepend_choices(Json& list, const std::vector<std::pair<std::string_view, Value>>& words) {
  Json all = Json::array();
  for (const auto& word : words) {
    if (word.first != "auto") all.push_back(word.first);
  }
  for (const Json& kept : list)
    all.push_back(kept);
  list = all;
}

// The template with what the tables say put in: the format written, every total it holds,
// every warning's code, and the displays and terminal forms a run may name.
Json report_schema(Json schema) {
  Json& properties = schema["properties"];
  schema["title"] =
      schema["title"].get<std::string>() + ", format " + std::to_string(report_format);
  properties["format"]["const"] = report_format;
  Json& totals = properties["totals"];
  totals["required"] = Json::array();
  totals["properties"] = Json::object();
  for (const NamedTotal& total : named_totals) {
    totals["required"].push_back(total.name);
    totals["properties"][std::string(total.name)] = {{"$ref", "#/definitions/count"}};
  }
  Json& codes = properties["warnings"]["items"]["properties"]["code"]["enum"];
  codes = Json::array();
  for (const std::string_view code : warning_codes())
    codes.push_back(code);
  Json& run = properties["run"]["properties"];
  prepend_choices(run["display"]["enum"], display_choices());
  prepend_choices(run["terminal_graphics"]["enum"], terminal_graphics_choices());
  return schema;
}

// Writes `text` to `path` whole, through a temporary file, so that a failed write leaves no
// half file to be taken for made.
bool write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// `text` in single quotes for a shell: each quote as '"'"'.
std::string single_quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text)
    quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
  return quoted + "'";
}

// The extension of the files that a file option names: "png" for FILE.png.
std::string file_extension(const Option& option) {
  const std::size_t dot = option.value_text.rfind('.');
  return dot == std::string::npos ? "" : option.value_text.substr(dot + 1);
}

std::string joined(const std::vector<std::string>& words, std::string_view between) {
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : std::string(between)) + word;
  return text;
}

// The words that name the commands besides the run.
std::string command_words() {
  std::vector<std::string> words;
  for (const ProgramCommand& command : program_commands()) {
    if (!command.word.empty()) words.emplace_back(command.word);
  }
  return joined(words, " ");
}

// bash: the case arms that complete a value after its option, each line after `indent`, and
// the options as _quorlane_options_left takes them.
std::string bash_values(const std::vector<Option>& options, const std::string& indent = "    ") {
  std::string arms;
  std::vector<std::string> free;  // values of any text: nothing is offered
  for (const Option& option : options) {
    if (option.is_flag()) continue;
    std::string action;
    if (option.file != nullptr) {
      action = "_filedir " + file_extension(option);
    } else if (!option.completion.values.empty()) {
      action = "COMPREPLY=($(compgen -W " + single_quoted(joined(option.completion.values, " ")) +
               " -- \"$cur\"))";
    } else {
      free.push_back(option.name);
      continue;
    }
    arms += indent + option.name + ")\n" + indent + "  " + action + "\n" + indent + "  return\n" +
            indent + "  ;;\n";
  }
  if (!free.empty()) {
    arms += indent + joined(free, " | ") + ")\n" + indent + "  return\n" + indent + "  ;;\n";
  }
  if (!arms.empty()) arms.pop_back();
  return arms;
}

std::string bash_options(const std::vector<Option>& options) {
  std::vector<std::string> words;
  for (const Option& option : options) {
    if (!option.short_name.empty()) {
      words.push_back(single_quoted(option.short_name + "|" + option.name));
    } else {
      words.push_back(option.name + (option.is_flag() ? "" : "="));
    }
  }
  return joined(words, " ");
}

// zsh: one _arguments entry a line, after `indent`. A flag ends the program (--help,
// --version): nothing else goes with it, neither option nor `operands` (":" the run's command
// word, "*" a command's operands).
std::string zsh_arguments(const std::vector<Option>& options, const std::string& indent = "  ",
                          const std::string& operands = ":") {
  std::string lines;
  for (const Option& option : options) {
    std::string entry;
    if (option.is_flag()) {
      const std::string names = option.short_name.empty()
                                    ? option.name
                                    : "{" + option.short_name + "," + option.name + "}";
      entry = "'(- " + operands + ")'" + names + single_quoted("[" + option.completion.brief + "]");
    } else {
      std::string action;
      if (option.file != nullptr) {
        action = "_files -g \"*." + file_extension(option) + "(-.)\"";
      } else if (!option.completion.values.empty()) {
        action = "(" + joined(option.completion.values, " ") + ")";
      }
      entry = single_quoted(option.name + "=[" + option.completion.brief + "]:" +
                            option.completion.value_name + (action.empty() ? "" : ":") + action);
    }
    lines += indent + entry + " \\\n";
  }
  if (!lines.empty()) lines.pop_back();
  return lines;
}

// The files that a command's operands name, as their text in its help tells them: "report" and
// "json" of "REPORT.json...". Empty where it takes none.
struct OperandFiles {
  std::string name;
  std::string extension;
};

OperandFiles operand_files(const Command& command) {
  std::string operand = command.operands.substr(0, command.operands.find("..."));
  const std::size_t dot = operand.rfind('.');
  OperandFiles files{.name = operand.substr(0, dot), .extension = ""};
  if (dot != std::string::npos) files.extension = operand.substr(dot + 1);
  for (char& c : files.name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return files;
}

// bash: what completes the command line of each command besides the run, once its word is
// given: its options, their values, and its operands' files.
std::string bash_commands() {
  std::string blocks;
  for (const ProgramCommand& command : program_commands()) {
    if (command.options == nullptr) continue;
    const std::vector<Option> options = command.options();
    const OperandFiles files = operand_files(*command.command);
    const std::string operands = files.name.empty() ? "" : "    _filedir " + files.extension + "\n";
    blocks += "  if ((cword > 1)) && [[ ${words[1]} == " + std::string(command.word) +
              " ]]; then\n"
              "    if _quorlane_after_end_of_options 2; then\n" +
              (operands.empty() ? "" : "  " + operands) +
              "      return\n"
              "    fi\n"
              "    case $prev in\n" +
              bash_values(options, "      ") +
              "\n    esac\n"
              "    $split && return\n"
              "    if [[ $cur == -* ]]; then\n"
              "      COMPREPLY=($(compgen -W \"$(_quorlane_options_left 2 " +
              bash_options(options) +
              ")\" -- \"$cur\"))\n"
              "      [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
              "      return\n"
              "    fi\n" +
              operands +
              "    return\n"
              "  fi\n";
  }
  if (!blocks.empty()) blocks.pop_back();
  return blocks;
}

// zsh: the same, one _arguments call for each command.
std::string zsh_commands() {
  std::string blocks;
  for (const ProgramCommand& command : program_commands()) {
    if (command.options == nullptr) continue;
    const OperandFiles files = operand_files(*command.command);
    std::string arguments = zsh_arguments(command.options(), "    ", "*");
    if (!files.name.empty()) {
      arguments += "\n    " + single_quoted("*:" + files.name + ":_files -g \"*." +
                                            files.extension + "(-.)\"");
    }
    blocks += "if [[ $words[2] == " + std::string(command.word) +
              " ]] && ((CURRENT > 2)); then\n"
              "  _arguments -S \\\n" +
              arguments +
              "\n"
              "  return\n"
              "fi\n";
  }
  if (!blocks.empty()) blocks.pop_back();
  return blocks;
}

// `text` with each @NAME@ of `fills` replaced; false where one is not in it.
bool fill(std::string& text, const std::vector<std::pair<std::string, std::string>>& fills) {
  for (const auto& [name, value] : fills) {
    const std::string marker = "@" + name + "@";
    std::size_t at = text.find(marker);
    if (at == std::string::npos) return false;
    for (; at != std::string::npos; at = text.find(marker, at + value.size()))
      text.replace(at, marker.size(), value);
  }
  return true;
}

int write_completion(const std::string& shell, const std::string& template_path,
                     const std::string& output) {
  std::ifstream file(template_path, std::ios::binary);
  std::stringstream read;
  read << file.rdbuf();
  if (!file) {
    std::cerr << "quorlane_documents: cannot read " << template_path << "\n";
    return 1;
  }
  std::string text = read.str();
  const std::vector<Option> options = run_option_rows();
  const bool filled = shell == "bash" ? fill(text, {{"COMMAND_LINES", bash_commands()},
                                                    {"RUN_VALUES", bash_values(options)},
                                                    {"RUN_OPTIONS", bash_options(options)},
                                                    {"COMMANDS", command_words()}})
                                      : fill(text, {{"COMMAND_LINES", zsh_commands()},
                                                    {"RUN_ARGUMENTS", zsh_arguments(options)},
                                                    {"COMMANDS", command_words()}});
  if (!filled) {
    std::cerr << "quorlane_documents: " << template_path << " lacks a list to fill in\n";
    return 1;
  }
  if (!write_file(output, text)) {
    std::cerr << "quorlane_documents: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

// The manual page's heading of each option, in scdoc: its names in bold, each spelling of its
// value in italics ("*--runs*=_N_|_auto_"), as a CMake variable named for it (OPTION_runs,
// OPTION_terminal_graphics).
std::string option_headings(const std::vector<Option>& options) {
  std::string script;
  for (const Option& option : options) {
    std::string heading = option.short_name.empty() ? "" : "*" + option.short_name + "*, ";
    heading += "*" + option.name + "*";
    if (!option.is_flag()) {
      std::string_view values = option.value_text;
      for (std::string between = "="; !values.empty(); between = "|") {
        const std::size_t bar = values.find('|');
        heading += between + "_" + std::string(values.substr(0, bar)) + "_";
        values = bar == std::string_view::npos ? "" : values.substr(bar + 1);
      }
    }
    std::string variable = "OPTION_" + option.name.substr(2);
    for (char& c : variable)
      c = c == '-' ? '_' : c;
    script += "set(" + variable + " \"" + heading + "\")\n";
  }
  return script;
}

// The manual page's list of the totals, in scdoc, in the report's order: each name in bold,
// with what its row tells of it ("*points_inside* (the points drawn inside their viewport)").
std::string totals_list() {
  std::string list;
  for (std::size_t i = 0; i < named_totals.size(); ++i) {
    const NamedTotal& total = named_totals[i];
    if (i > 0) list += i + 1 == named_totals.size() ? " and " : ", ";
    list += "*" + std::string(total.name) + "*";
    if (!total.told.empty()) list += " (" + std::string(total.told) + ")";
  }
  return list;
}

// The formats of report that compare reads, as the manual page names them: "format 1 or 2".
std::string formats_read() {
  return "format " + std::to_string(oldest_readable_report_format) +
         (newest_readable_report_format == oldest_readable_report_format + 1 ? " or " : " to ") +
         std::to_string(newest_readable_report_format);
}

// The words of a table of choices but "auto", which a report never names, in italics as a
// sentence lists them: "_window_, _terminal_ or _none_".
template <typename Value>
std::string words_named(const std::vector<std::pair<std::string_view, Value>>& choices) {
  std::vector<std::string_view> words;
  for (const auto& choice : choices) {
    if (choice.first != "auto") words.push_back(choice.first);
  }
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
    list += "_" + std::string(words[i]) + "_";
  }
  return list;
}

// What the manual page takes from the tables, as a CMake script (write_manual_page.cmake).
std::string manual_fills() {
  return option_headings(run_option_rows()) + "set(TOTALS_LIST \"" + totals_list() + "\")\n" +
         "set(REPORT_FORMAT \"" + std::to_string(report_format) + "\")\n" +
         "set(REPORT_FORMATS_READ \"" + formats_read() + "\")\n" + "set(DISPLAY_WORDS \"" +
         words_named(display_choices()) + "\")\n" + "set(TERMINAL_FORM_WORDS \"" +
         words_named(terminal_graphics_choices()) + "\")\n";
}

int write_schema(const std::string& template_path, const std::string& output) {
  std::ifstream file(template_path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  if (!file) {
    std::cerr << "quorlane_documents: cannot read " << template_path << "\n";
    return 1;
  }
  const Json schema = report_schema(Json::parse(text.str()));
  if (!write_file(output, schema.dump(2) + "\n")) {
    std::cerr << "quorlane_documents: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

int write_warnings(const std::string& output) {
  if (!write_file(output, warnings_manual())) {
    std::cerr << "quorlane_documents: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace quorlane

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "schema") {
    return quorlane::write_schema(argv[2], argv[3]);
  }
  if (argc == 3 && std::string_view(argv[1]) == "warnings")
    return quorlane::write_warnings(argv[2]);
  if (argc == 3 && std::string_view(argv[1]) == "manual-fills") {
    if (quorlane::write_file(argv[2], quorlane::manual_fills())) return 0;
    std::cerr << "quorlane_documents: cannot write " << argv[2] << "\n";
    return 1;
  }
  if (argc == 4 && (std::string_view(argv[1]) == "bash-completion" ||
                    std::string_view(argv[1]) == "zsh-completion")) {
    const std::string_view subcommand = argv[1];
    return quorlane::write_completion(std::string(subcommand.substr(0, subcommand.find('-'))),
                                      argv[2], argv[3]);
  }
  std::cerr << "usage: quorlane_documents schema TEMPLATE OUTPUT | warnings OUTPUT |\n"
               "       {bash,zsh}-completion TEMPLATE OUTPUT | manual-fills OUTPUT\n";
  return 2;
}
