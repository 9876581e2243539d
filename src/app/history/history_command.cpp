// The history's command line, and each of its actions on the store.
#include "app/history/history_command.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/command_line/printed_text.h"
#include "app/compare/report_input.h"
#include "app/history/history_listing.h"
#include "platform/history/history_store.h"
#include "report/report_reader.h"
#include "report/run_conditions.h"

namespace quorlane {
namespace {

constexpr const char* hint = " (see 'quorlane history --help')";

// Refusals and failures differ in exit status: this one is for what the user asked, fail() for a
// history or an output that did not work. Both return the status, so that a caller can report and
// leave in one statement.
ExitStatus refuse(const std::string& problem, bool with_hint = false) {
  std::fprintf(stderr, "quorlane history: %s%s\n", problem.c_str(), with_hint ? hint : "");
  return ExitStatus::refused;
}

ExitStatus fail(const std::string& problem) {
  std::fprintf(stderr, "quorlane history: %s\n", problem.c_str());
  return ExitStatus::failure;
}

// A run's id as given: decimal digits, no sign, no leading zero.
std::optional<std::int64_t> id_of(std::string_view text) {
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // from_chars stops at the first character that it cannot use, so the whole text must have been
  // consumed: "12x" ends at the x and is refused. A number too large for 64 bits comes back as an
  // error. The test for empty text stands before text[0] is read.
  if (text.empty() || text[0] == '0' || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return id;
}

// The store, opened to be read (`create` false: none is made where there is none) or written.
std::unique_ptr<HistoryStore> store_of(bool create, std::string& problem) {
  const std::optional<std::string> path = history_path();
  if (!path) {
    problem = "neither XDG_DATA_HOME nor HOME names a folder for the history";
    return nullptr;
  }
  std::string reason;
  std::unique_ptr<HistoryStore> store = HistoryStore::open(*path, create, reason);
  // open() writes its words into `reason`, and only a failed opening turns them into `problem`,
  // with the path in front.
  if (!store) problem = quoted_for_message(*path) + " cannot be used: " + reason;
  return store;
}

// Whether the history exists at all: a listing of none is an empty listing, not a failure.
bool history_exists() {
  const std::optional<std::string> path = history_path();
  std::error_code error;
  // The error_code overload does not throw: a path that cannot be looked up counts as no history,
  // as does having no path at all. Callers ask this before store_of, which would report a missing
  // path as a problem.
  return path && std::filesystem::exists(*path, error);
}

// --since as given: a UTC date, or a date and time to the minute or the second, as the runs'
// starts are written ("2026-12-24", "2026-12-24T06:40", "2026-12-24T06:40:00Z").
bool is_start_prefix(const std::string& text) {
  static const std::regex form(R"(\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}(:\d{2}Z?)?)?)");
  // The whole text must match. Hours come only with minutes, and the Z only after seconds, so
  // "2026-12-24T06" is refused and "2026-12-24T06:40" taken.
  return std::regex_match(text, form);
}

ExitStatus list_runs(const HistoryFilter& filter, const HistoryFormat& format) {
  std::vector<StoredRun> runs;
  if (history_exists()) {
    std::string problem;
    std::unique_ptr<HistoryStore> store = store_of(false, problem);
    if (!store) return fail(problem);
    std::optional<std::vector<StoredRun>> listed = store->list(filter, problem);
    if (!listed) return fail("the history cannot be read: " + problem);
    runs = std::move(*listed);
  }
  // An absent history also passes through the chosen format, with no runs, so that each format
  // decides what its empty listing looks like.
  return print_text(format.write(runs)) ? ExitStatus::complete : ExitStatus::failure;
}

ExitStatus show_run(const std::vector<std::string>& operands) {
  // operands[0] is the word "show" itself, so one id makes two operands. The other actions count
  // the same way and start their loops at 1.
  if (operands.size() != 2) return refuse("show takes one run's id", true);
  const std::optional<std::int64_t> id = id_of(operands[1]);
  if (!id) return refuse(quoted_for_message(operands[1]) + " is not a run's id", true);
  // Unlike a listing, which is merely empty without a history, asking for one run that cannot be
  // there is refused.
  if (!history_exists()) return refuse("the history holds no run " + operands[1]);
  std::string problem;
  std::unique_ptr<HistoryStore> store = store_of(false, problem);
  if (!store) return fail(problem);
  const std::optional<std::string> report = store->report(*id, problem);
  if (!report) return refuse(problem);
  return print_text(*report) ? ExitStatus::complete : ExitStatus::failure;
}

ExitStatus add_reports(const std::vector<std::string>& operands) {
  if (operands.size() < 2) return refuse("add takes one report or more", true);
  std::string problem;
  // The store is opened, and made if there is none, before any report is read, so a history that
  // cannot be used ends the command before it waits on a pipe or a file.
  std::unique_ptr<HistoryStore> store = store_of(true, problem);
  if (!store) return fail(problem);
  ExitStatus status = ExitStatus::complete;
  std::string added;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    const std::string& path = operands[i];
    std::string reason;
    std::optional<FileIdentity> file;
    const std::optional<std::string> text = report_input_text(path, reason, file);
    std::optional<RunReport> report;
    if (text) report = read_report(*text, reason);
    // `reason` comes from whichever step failed, and `text` tells which: without it the file could
    // not be read, with it the content was no report. The message's words before the reason are
    // chosen by the same test.
    if (!text || !report) {
      std::fprintf(stderr, "quorlane history: %s was not added: %s%s\n",
                   quoted_for_message(path).c_str(),
                   text ? "it " : "it cannot be read: ", reason.c_str());
      // A bad file does not stop the rest: of a good, a bad and a good report, both good ones are
      // recorded and the status is still refused.
      status = ExitStatus::refused;
      continue;
    }
    // A report kept elsewhere names its host by its label, which is the host's name unless
    // --label gave it another.
    const std::optional<std::int64_t> id =
        store->record(*text, run_conditions(*report).label.value_or(""), reason);
    if (!id) return fail(quoted_for_message(path) + " was not added: " + reason);
    added += "run " + std::to_string(*id) + ": " + path + "\n";
  }
  // A failure to print outranks a refused file in the exit status.
  if (!print_text(added)) return ExitStatus::failure;
  return status;
}

ExitStatus remove_runs(const std::vector<std::string>& operands) {
  if (operands.size() < 2) return refuse("remove takes one run's id or more", true);
  // All ids are read before the store is touched, so one mistyped id removes nothing: "remove 3 x"
  // leaves run 3 in place.
  std::vector<std::int64_t> ids;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    const std::optional<std::int64_t> id = id_of(operands[i]);
    if (!id) return refuse(quoted_for_message(operands[i]) + " is not a run's id", true);
    ids.push_back(*id);
  }
  if (!history_exists()) {
    for (const std::int64_t id : ids)
      std::fprintf(stderr,
                   "quorlane history: run %lld was not removed: the history holds no run %lld\n",
                   static_cast<long long>(id), static_cast<long long>(id));
    return ExitStatus::refused;
  }
  std::string problem;
  std::unique_ptr<HistoryStore> store = store_of(false, problem);
  if (!store) return fail(problem);
  ExitStatus status = ExitStatus::complete;
  for (const std::int64_t id : ids) {
    std::string reason;
    // Each run is removed by its own call, so an id that fails is reported and the later ones are
    // still tried; runs already removed stay removed.
    if (!store->remove(id, reason)) {
      std::fprintf(stderr, "quorlane history: run %lld was not removed: %s\n",
                   static_cast<long long>(id), reason.c_str());
      status = ExitStatus::refused;
    }
  }
  return status;
}

// What the command line asks of the listing.
struct ListingRequest {
  // The first format is the default. It is held as a pointer into history_formats, which lets
  // run_history_command tell by address whether another one was chosen.
  const HistoryFormat* form = &history_formats.front();
  std::string host, label, since;
  bool help = false;
};

// The options, one row each, in --help's order.
std::vector<Option> option_table(ListingRequest& request) {
  std::vector<std::pair<std::string_view, const HistoryFormat*>> format_words;
  // Taken by reference because the address is kept: it must be that of the element in
  // history_formats, not of a copy that ends with each turn of the loop.
  for (const HistoryFormat& format : history_formats)
    format_words.emplace_back(format.name, &format);
  return {
      completed(text_option("--host", "HOST", "Only the runs of this host", "a host", request.host),
                "only the runs of this host", "host"),
      completed(
          text_option("--label", "NAME", "Only the runs of this label", "a label", request.label),
          "only the runs of this label", "label"),
      completed(text_option("--since", "DATE",
                            "Only the runs started at or after this UTC time (2026-12-24, "
                            "2026-12-24T06:40)",
                            "a date", request.since),
                "only the runs started at or after this UTC time", "date"),
      completed(choice_option("--format", "How the listing is written", "a format", request.form,
                              std::move(format_words)),
                "the form of the listing", "format"),
      completed(flag_option("--help", "-h", "Show this help and end", request.help),
                "show the options of history and end")};
}

}  // namespace

std::vector<Option> history_option_rows() {
  // The rows read into this, which only a parse looks at.
  static ListingRequest request;
  // Static because the rows go on referring to it after this returns.
  return option_table(request);
}

const Command history_command{
    .name = "quorlane history",
    .summary =
        "Lists the runs recorded in the history, newest first: their id, start, label, host,\n"
        "build, passes, the median of the passes' monotonic seconds and its 95 % interval, and\n"
        "what they warned of. 'show ID' prints a run's report as it was written; 'add\n"
        "REPORT.json...' imports reports (of other machines, say: their host is their label);\n"
        "'remove ID...' removes runs. The history is $XDG_DATA_HOME/quorlane/history.sqlite3\n"
        "(by default ~/.local/share/quorlane/history.sqlite3); compare takes its runs as @N,\n"
        "the N-th latest, and @id:ID.",
    .operands = "[show ID | add REPORT.json... | remove ID...]",
    .footer =
        "Exit status: 0, 1 when the history cannot be read or written or the text written, 2\n"
        "for a refused command line, an id of no run or a file that is not a report."};

// Expects argv[1] to be the word that chose this command, so argc must be at least 2; the options
// and operands start at argv[2].
ExitStatus run_history_command(int argc, char** argv) {
  ListingRequest request;
  const std::vector<Option> options = option_table(request);
  // These names refer to the members of `request` and copy nothing. Bound before the command line
  // is read, they still show what read_command_line then stores there; a plain `auto` would keep
  // the defaults.
  const auto& [form, host, label, since, help] = request;
  std::vector<std::string> operands;
  if (const std::optional<std::string> problem = read_command_line(
          history_command, options, std::span<char* const>(argv + 2, argv + argc), operands)) {
    return refuse(*problem, true);
  }
  // Comes before the other checks, so that --help answers even beside a malformed --since or an
  // unknown action.
  if (help) {
    return print_text(help_text(history_command, options)) ? ExitStatus::complete
                                                           : ExitStatus::failure;
  }
  if (!since.empty() && !is_start_prefix(since)) {
    return refuse("--since: " + quoted_for_message(since) +
                      " is not a date; use YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SSZ",
                  true);
  }
  if (operands.empty()) {
    HistoryFilter filter;
    // Empty stands for not given: the filter's field stays unset and leaves out no run, so --host
    // '' lists the same runs as no --host.
    if (!host.empty()) filter.host = host;
    if (!label.empty()) filter.label = label;
    if (!since.empty()) filter.since = since;
    return list_runs(filter, *form);
  }
  // An action would ignore these options, so they are refused rather than dropped silently.
  // --format naming the first format cannot be told from the default and passes.
  if (!host.empty() || !label.empty() || !since.empty() || form != &history_formats.front()) {
    return refuse(
        "--host, --label, --since and --format choose what a listing shows; give "
        "them without " +
            quoted_for_message(operands[0]),
        true);
  }
  // The action's word stays in `operands`, and each action checks its own count of them.
  if (operands[0] == "show") return show_run(operands);
  if (operands[0] == "add") return add_reports(operands);
  if (operands[0] == "remove") return remove_runs(operands);
  return refuse(quoted_for_message(operands[0]) + " is not an action: use show, add or remove",
                true);
}

}  // namespace quorlane
