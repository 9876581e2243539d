// The program's options, one row each, and what the command line asks for.
#include "app/command_line/options.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
#include <vector>

#include "app/command_line/command_line.h"
#include "app/command_line/printed_text.h"
#include "benchmark/pass_series.h"
#include "platform/display/picture_forms.h"
#include "platform/facts/build_info.h"
#include "platform/facts/host_info.h"
#include "platform/files/output_target.h"
#include "platform/process/usable_processors.h"

namespace quorlane {
namespace {

// What the command line holds besides the options that shape the run.
struct Requests {
  // Answered ahead of --version where both are given, and only once the whole command line has
  // been accepted.
  bool help = false;
  bool version = false;
  // The value cannot show whether the option was given: --precision=1 stores 1 / 100 = 0.01, which
  // is also the default.
  bool precision = false;  // --precision was given
};

// The run's help; the other commands come after its options.
Command program_command(std::span<const ProgramCommand> commands) {
  // With no operands, read_command_line refuses a stray word, so the operands that
  // parse_run_options hands it need no look afterwards.
  return {.name = "quorlane",
          .summary = "Quorlane: a 320 x 200, 256-colour video benchmark.",
          .operands = "",
          .footer = other_commands_help(commands)};
}

// --runs: a whole number of passes, or "auto".
Option runs_option(RunOptions& options) {
  // The help is left empty because it is replaced below: the builder's own would end with the
  // range of a plain number and say nothing of auto. What the builder made for the refusal and the
  // reading is kept and extended.
  Option option = whole_number_option("--runs", "N|auto", "", "a number of passes", options.runs,
                                      min_runs, max_runs);
  // The least count under auto is the first at which the interval can have held often enough: if 3
  // successive counts were asked for, from 6 on, these would be 6, 7 and 8, and 6 + 3 - 1 = 8. The
  // default is options.runs as it stands, so the table has to be built before anything is read
  // into the options.
  option.help = "Passes of the benchmark that are counted (" + std::to_string(min_runs) + " ... " +
                std::to_string(max_runs) + ", default " + std::to_string(options.runs) +
                "), or auto: " + std::to_string(min_automatic_runs + precision_held_counts - 1) +
                " ... " + std::to_string(max_automatic_runs) +
                ", until the median's 95 % interval has lain within --precision at " +
                std::to_string(precision_held_counts) + " successive counts of " +
                std::to_string(min_automatic_runs) + " or more";
  option.accepted += ", or auto";
  // The number's reader moves into the capture before the new function takes its place, so `count`
  // is the old reader and not this one calling itself. `automatic` refers into `options`, which
  // must therefore outlive the row.
  option.read = [count = std::move(option.read),
                 &automatic = options.automatic_runs](const std::string& value) {
    // Only the exact word is taken here; "Auto" or "10" goes to the number's reader, which accepts
    // it or words the refusal.
    if (value != "auto") return count(value);
    // options.runs keeps its default under auto, so automatic_runs has to be asked before runs is
    // taken as the count of passes.
    automatic = true;
    // An empty optional means accepted. The type is spelled out because both returns of the lambda
    // must deduce the same one, which a bare std::nullopt would not.
    return std::optional<std::string>();
  };
  return option;
}

// --precision: noted as given, for the check that --runs=auto goes with it.
Option precision_option(RunOptions& options, Requests& requests) {
  // The builder stores a fraction: 0.5 per cent arrives in options.precision as 0.005.
  Option option = per_cent_option("--precision", "P",
                                  "With --runs=auto: the half-width of the median's interval, "
                                  "in per cent of the median",
                                  "a precision", options.precision, min_precision_per_cent,
                                  max_precision_per_cent);
  // Wraps the builder's reader as runs_option does. Whether auto was given cannot be asked in
  // here, since --runs may follow --precision on the command line; parse_run_options asks once
  // everything is read.
  option.read = [read = std::move(option.read),
                 &given = requests.precision](const std::string& value) {
    // Set before the value is read, so it is true for a refused value too; that does no harm, as
    // the refusal ends the parse before the flag is looked at.
    given = true;
    return read(value);
  };
  return option;
}

// The processors that copies may be pinned to: those of this process's affinity set, or where
// that cannot be read, those online, up to the most that a cpu_set_t holds.
int processors_for_copies() {
  // An empty set stands for one that could not be read and leads to the count of processors
  // online.
  const std::vector<int> affinity = usable_processors().affinity;
  const std::size_t processors = affinity.empty() ? online_processor_count() : affinity.size();
  // The smaller of the two is taken as std::size_t, and as it is at most max_jobs, the cast to int
  // loses nothing.
  return static_cast<int>(std::min<std::size_t>(processors, max_jobs));
}

// --jobs: a whole number of copies, or "all", one per processor this process may use.
Option jobs_option(RunOptions& options) {
  // Asked once, so that the accepted range, the help and the meaning of "all" agree.
  const int processors = processors_for_copies();
  // The upper end depends on the machine: --jobs=9 is accepted where 16 processors may be used and
  // refused where there are 8.
  Option option =
      whole_number_option("--jobs", "N|all", "", "a number of copies", options.jobs, 1, processors);
  option.help =
      "Copies of the headless run at once, each on a processor of its own, measured "
      "after one alone (1 ... " +
      std::to_string(processors) + ", default " + std::to_string(options.jobs) +
      "), or all: one per processor that the run may use";
  option.accepted += ", or all";
  // `processors` is captured by value because the local is gone when the reader runs; `jobs` is a
  // reference, as the reader writes through it.
  option.read = [count = std::move(option.read), &jobs = options.jobs,
                 processors](const std::string& value) {
    if (value != "all") return count(value);
    // On a single processor "all" gives 1, the same as leaving --jobs out, and the checks for more
    // than one copy do not apply.
    jobs = processors;
    return std::optional<std::string>();
  };
  return option;
}

// --terminal-graphics's help, naming the picture forms of their table.
std::string terminal_graphics_help() {
  std::vector<std::string_view> words;
  for (const PictureForm& form : picture_forms())
    words.emplace_back(form.word);
  // Words "a", "b" and "c" would read "a, b or c images, character cells, or auto", so a form
  // added to the table appears in the help by itself.
  return "How the terminal shows the screen: " + words_joined(words, " or ") +
         " images, character cells, or auto, which asks the terminal";
}

// The options, one row each, in the order that --help and the refusals list them.
std::vector<Option> option_table(RunOptions& options, Requests& requests) {
  // Each row keeps references to fields of `options` or `requests`, so both must stay in place for
  // as long as the rows are used. Defaults shown in the help are the fields' values at this
  // moment. The builders make the reading and the refusal, and completed() adds what a shell
  // shows.
  return {
      completed(choice_option("--display", "Where the screen is shown", "a display",
                              options.display, display_choices()),
                "where the screen is shown", "display"),
      completed(
          whole_number_option("--scale", "N", "Window size as a multiple of 320 x 240", "a scale",
                              options.scale_factor, min_scale_factor, max_scale_factor),
          "the window size as a multiple of 320 x 240", "scale",
          numbers_from(min_scale_factor, max_scale_factor)),
      completed(choice_option("--terminal-graphics", terminal_graphics_help(), "a terminal form",
                              options.terminal_graphics, terminal_graphics_choices()),
                "how the terminal draws the screen", "form"),
      completed(output_file_option("--screenshot", "FILE.png",
                                   "Write the final frame as an indexed PNG", options.screenshot),
                "write the final frame as a PNG", "PNG file"),
      completed(output_file_option("--report", "FILE.json", "Write the result as a JSON report",
                                   options.report),
                "write the result as a JSON report", "JSON report"),
      completed(runs_option(options),
                "the passes to count, " + std::to_string(min_runs) + " ... " +
                    std::to_string(max_runs) + ", or auto",
                "passes", {"auto"}),
      completed(whole_number_option("--warmup", "K", "Passes before the counted ones, not counted",
                                    "a number of passes", options.warmup_runs, min_warmup_runs,
                                    max_warmup_runs),
                "the passes to run first, uncounted, " + std::to_string(min_warmup_runs) + " ... " +
                    std::to_string(max_warmup_runs),
                "passes"),
      completed(precision_option(options, requests),
                "with --runs=auto, the median interval's half-width in per cent", "per cent"),
      completed(
          text_option("--label", "NAME", "The run's name in its report (default: the host's name)",
                      "a label", options.label),
          "the run's name in its report", "label"),
      completed(jobs_option(options),
                "copies of the headless run at once, 1 ... the processors, or all", "copies",
                {"all"}),
      completed(flag_option("--no-history", "",
                            "Keep no record of this run in the history (as QUORLANE_HISTORY=off)",
                            options.no_history),
                "keep no record of this run in the history"),
      completed(
          whole_number_option("--sittings", "K",
                              "Sittings: the series run K times, each in a fresh process, "
                              "headless, one after another",
                              "a number of sittings", options.sittings, min_sittings, max_sittings),
          "the series' sittings, each a fresh process, " + std::to_string(min_sittings) + " ... " +
              std::to_string(max_sittings),
          "sittings"),
      completed(flag_option("--help", "-h", "Show this help and end", requests.help),
                "show a summary of the options and end"),
      completed(flag_option("--version", "-V", "Show the version and end", requests.version),
                "show the version and end"),
  };
}

// Prints the one line of a refusal and returns the outcome for it; it does not end the process, so
// the caller has to return what it gets. The outcome carries fresh default options, not those read
// so far.
OptionsOutcome refuse(const std::string& problem) {
  std::fprintf(stderr, "quorlane: %s (see 'quorlane --help')\n", problem.c_str());
  return {.run = false, .exit_status = ExitStatus::refused, .options = {}};
}

// The GNU form: the name and version, then what the build was.
std::string version_text() {
  const BuildInfo& build = build_info();
  std::string details;
  // Without a revision the second line simply starts at "built with".
  if (!build.revision.empty()) details = "revision " + std::string(build.revision) + ", ";
  details += "built with " + build.compiler + " (" + std::string(build.build_type) + ")";
  return "quorlane " + std::string(build.version) + "\n" + details + "\n";
}

}  // namespace

// Gives out the same table that the parse uses, so the documents written from it list the options
// that are accepted.
std::vector<Option> run_option_rows() {
  // The rows read into these, which only a parse looks at.
  static RunOptions options;
  // Both objects are static because the returned rows refer to them after the function has ended.
  // Every call shares them: a value read through one of these rows would show as the default in
  // the rows of a later call.
  static Requests requests;
  return option_table(options, requests);
}

// Works in stages, and the first refusal ends it: the spelling and range of each option, then
// --help and --version, then options that exclude each other, and last the output files. Rules
// between options wait for the whole parse, because options may come in any order.
OptionsOutcome parse_run_options(int argc, char** argv, std::span<const ProgramCommand> commands) {
  RunOptions options;
  Requests requests;
  // Built after the two objects that it refers to and used only while they live.
  const std::vector<Option> table = option_table(options, requests);
  const Command command = program_command(commands);
  std::vector<std::string> operands;
  // The span begins after the program's name, so argc must be at least 1.
  if (const std::optional<std::string> problem = read_command_line(
          command, table, std::span<char* const>(argv + 1, argv + argc), operands)) {
    return refuse(*problem);
  }

  // The command line is right: --help and --version answer it before any file is looked at.
  if (requests.help || requests.version) {
    // Help wins over the version. A faulty command line never gets this far: "--help --scale=9" is
    // refused, as 9 lies above the largest scale, 8.
    const std::string text = requests.help ? help_text(command, table) : version_text();
    return {.run = false,
            .exit_status = print_text(text) ? ExitStatus::complete : ExitStatus::failure,
            .options = {}};
  }

  // Refused for a fixed count as well as for no --runs at all, since the precision would have no
  // effect on either.
  if (requests.precision && !options.automatic_runs) {
    return refuse("--precision sets when --runs=auto stops; give it with --runs=auto");
  }

  // The copies share no screen: they run headless, and auto takes none for them.
  if (options.jobs > 1 && shows_a_screen(options.display)) {
    // A --jobs of 1 is an ordinary run and may show a screen.
    return refuse("--jobs runs its copies without a display, and --display=" +
                  std::string(options.display.word) +
                  " shows one; leave --display out or give --display=none");
  }

  // Each sitting is a headless process of its own, led by this one; --jobs leads its own.
  if (options.sittings > 1 && options.jobs > 1) {
    return refuse("--sittings and --jobs each run processes of their own; give one of them");
  }
  // The report holds every sitting's passes, and a run counts at most max_runs of them.
  if (options.sittings > 1 && !options.automatic_runs &&
      options.sittings * options.runs > max_runs) {
    // 20 sittings of 50 passes make 1000 and are accepted; 20 of 51 make 1020 and are refused. The
    // product is at most 20 * 1000 = 20000, so it fits an int. Warm-up passes are not part of it.
    return refuse("--sittings=" + std::to_string(options.sittings) + " of --runs=" +
                  std::to_string(options.runs) + " each would count " +
                  std::to_string(options.sittings * options.runs) +
                  " passes, and a run counts at most " + std::to_string(max_runs) +
                  "; give fewer");
  }
  if (options.sittings > 1 && options.screenshot.wanted()) {
    const Target target = look_at(options.screenshot.path());
    // Descriptors 0 and 1 are refused here; standard error, 2, is not.
    if (target.kind == Kind::own_stream && target.stream_fd <= STDOUT_FILENO) {
      return refuse("--screenshot: " + quoted_for_message(options.screenshot.path()) +
                    " is this program's own stream, which a sitting of --sittings has not; give "
                    "a file");
    }
  }
  if (options.sittings > 1 && shows_a_screen(options.display)) {
    return refuse("--sittings runs each sitting without a display, and --display=" +
                  std::string(options.display.word) +
                  " shows one; leave --display out or give --display=none");
  }

  std::string problem;
  // The pointers stay valid because the table is const and is not resized.
  std::vector<const Option*> checked;
  for (const Option& option : table) {
    // Rows without a file field and file options that were not asked for have nothing to check.
    if (option.file == nullptr || !option.file->wanted()) continue;
    if (!option.file->check(problem)) {
      return refuse(option.name + ": " + quoted_for_message(option.file->path()) +
                    " cannot be written: " + problem);
    }
    checked.push_back(&option);
  }
  // Starting the inner loop at i + 1 takes each pair once and never a file with itself: three
  // files would give (0,1), (0,2) and (1,2).
  for (std::size_t i = 0; i < checked.size(); ++i) {
    for (std::size_t j = i + 1; j < checked.size(); ++j) {
      const OutputFile& first = *checked[i]->file;
      const OutputFile& second = *checked[j]->file;
      if (!first.same_file_as(second)) continue;
      // Both paths are quoted because one file may be spelled in two ways.
      return refuse(checked[i]->name + " and " + checked[j]->name + " name the same file (" +
                    quoted_for_message(first.path()) + " and " + quoted_for_message(second.path()) +
                    "); give each its own");
    }
  }
  // The table's rows still refer to the local options after the move, so no row may be read or
  // used from here on.
  return {.run = true, .exit_status = ExitStatus::complete, .options = std::move(options)};
}

}  // namespace quorlane
