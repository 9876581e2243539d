// The comparison's command line, its reports read from their files, and the check that they
// all did the same work.
#include "app/compare/compare_command.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line/command_line.h"
#include "app/command_line/printed_text.h"
#include "app/compare/comparison_format.h"
#include "app/compare/history_input.h"
#include "app/compare/report_input.h"
#include "benchmark/named_totals.h"
#include "machine/exit_status.h"
#include "report/report_reader.h"

namespace quorlane {
namespace {

// The range of --threshold, in per cent.
constexpr double min_threshold_per_cent = 0.1;
// per_cent_option divides by 100, so a threshold that was read lies between 0.001 and 0.5 in the
// rule.
constexpr double max_threshold_per_cent = 50;

// `with_hint` is for mistakes on the command line, where the help is of use; a report that cannot
// be read or does not match goes without it. The caller has to return the status, as nothing ends
// here.
ExitStatus refuse(const std::string& problem, bool with_hint) {
  std::fprintf(stderr, "quorlane compare: %s%s\n", problem.c_str(),
               with_hint ? " (see 'quorlane compare --help')" : "");
  return ExitStatus::refused;
}

// The report at `path`, or none with `reason`, in words that follow the path. Running out of
// memory is a reason like any other.
std::optional<RunReport> report_at(const std::string& path, std::string& reason,
                                   std::optional<FileIdentity>& file) {
  try {
    // A run of the history is not given `file`, so its identity stays empty; only the branch for
    // files can fill it.
    const std::optional<std::string> text = names_history_run(path)
                                                ? history_run_text(path, reason)
                                                : report_input_text(path, reason, file);
    if (!text) {
      // The prefix makes the reason follow the quoted path as a sentence: "'a.json' cannot be
      // read: ...".
      reason = "cannot be read: " + reason;
      return std::nullopt;
    }
    // Text that was read but is no acceptable report keeps the reader's own reason, without that
    // prefix.
    return read_report(*text, reason);
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, which is a base of
    // std::bad_alloc and would catch it first.
    reason = "cannot be read: there is not memory enough to read it";
    return std::nullopt;
  } catch (const std::exception& error) {
    // Nothing else is known to be thrown; should anything be, it is one line all the same.
    reason = "cannot be read: " + std::string(error.what());
    return std::nullopt;
  }
}

// Where `report` did other work than `first`: what differs, else none. A total that one of
// them is of a format too old to hold is not compared.
std::optional<std::string> other_work(const RunReport& report, const RunReport& first) {
  // Goes through the table of totals by pointer to member, so a total added there is compared
  // without a change here.
  for (const NamedTotal& total : named_totals) {
    // Both formats must hold the total; otherwise a report of an older format would seem to differ
    // merely for lacking it.
    if (!holds_total(report.format, total) || !holds_total(first.format, total)) continue;
    const std::uint64_t value = report.totals.*total.member;
    const std::uint64_t first_value = first.totals.*total.member;
    // The first difference is enough for the refusal and ends the search, as in "its totals.X is
    // 12, not 10".
    if (value != first_value) {
      return "its totals." + std::string(total.name) + " is " + std::to_string(value) + ", not " +
             std::to_string(first_value);
    }
  }
  // Equal totals do not prove equal pictures, so the digest of the drawing has to match as well.
  if (report.drawing_digest != first.drawing_digest) {
    return "its drawing.digest is " + quoted_for_message(report.drawing_digest) + ", not " +
           quoted_for_message(first.drawing_digest);
  }
  return std::nullopt;
}

}  // namespace

// Its strings are made at program start, as the summary calls readable_formats(); the table of
// commands holds only its address. The footer's figures are plain text and must be changed by hand
// along with the calculation. For the bootstrap, leaving out 250 of 10000 ratios at each end keeps
// 9500, which is the 95 %.
const Command compare_command{
    .name = "quorlane compare",
    .summary =
        "Compares the reports that 'quorlane --report' writes (" + readable_formats() +
        "). Each must have\n"
        "done the same work as the first: the same totals and drawing digest. The baseline\n"
        "comes first, the others in the order given, with the passes, the median of the passes'\n"
        "monotonic seconds and its 95 % interval, the time relative to the baseline with its\n"
        "interval, and the verdict: faster, slower, the same within --threshold, or\n"
        "inconclusive; then what differs from the baseline's run (display, output, warm-up,\n"
        "build, host, where it ran) and what is doubtful (one pass, a file given twice). A run\n"
        "of the history stands for a file as @N, the N-th latest run (@1 the latest), or @id:ID\n"
        "(see 'quorlane history'); a file whose name starts with @ is given as ./@....",
    .operands = "REPORT.json...",
    .footer =
        "Median interval: from the k-th smallest to the k-th largest pass, the largest k that\n"
        "holds the median with a chance of 95 % or more; none for fewer than 6 passes.\n"
        "Relative speed: the time over the baseline's. Of two sittings or more in both, the\n"
        "ratio of the geometric means of the sittings' medians, its interval Welch's t on their\n"
        "logarithms; else m / m_baseline, the ratio of the medians of all passes, its interval\n"
        "a bootstrap of 10000 resamples from a fixed seed (the 251st smallest to the 251st\n"
        "largest ratio), for 6 passes or more in both. With three rows or more the intervals\n"
        "are widened by Holm's rule. Verdict: the same within +-T where the interval lies\n"
        "within it; faster or slower where it leaves out 1 and reaches beyond +-T; else\n"
        "inconclusive. With one sitting in either row, only an interval wholly beyond +-10 %\n"
        "is faster or slower: one sitting cannot tell the machine from the sitting.\n"
        "Exit status: 0, 1 when the comparison cannot be made or written, 2 for a refused\n"
        "command line or report."};

namespace {

// The comparison's options, one row each, in the order that its help lists them, read into
// `form` and `help`.
std::vector<Option> compare_options(std::span<const ComparisonFormat> formats,
                                    const ComparisonFormat*& form, bool& help,
                                    std::string& baseline, VerdictRule& rule) {
  // Each word stands for the address of a format, so the array behind `formats` must outlive the
  // rows and whatever `form` is set to.
  std::vector<std::pair<std::string_view, const ComparisonFormat*>> format_words;
  for (const ComparisonFormat& format : formats)
    format_words.emplace_back(format.name, &format);
  // The default shown for --format is the word whose address equals `form` as it stands. The rows
  // write through the references given, which must outlive them.
  return {completed(choice_option("--format", "How the comparison is written", "a format", form,
                                  std::move(format_words)),
                    "the form of the comparison", "format"),
          completed(text_option("--baseline", "REPORT.json",
                                "The report that the others are compared with (default the first)",
                                "a report", baseline),
                    "the report that the others are compared with", "report"),
          completed(per_cent_option("--threshold", "T", "The least difference worth reporting",
                                    "a threshold", rule.threshold, min_threshold_per_cent,
                                    max_threshold_per_cent),
                    "the least difference worth reporting, in per cent", "per cent"),
          completed(flag_option("--help", "-h", "Show this help and end", help),
                    "show the options of compare and end")};
}

}  // namespace

// Serves the documents rather than a run: the variables are static because the rows go on
// referring to them after the return.
std::vector<Option> compare_option_rows(std::span<const ComparisonFormat> formats) {
  // The rows read into these, which only a parse looks at.
  static const ComparisonFormat* form = nullptr;
  static bool help = false;
  static std::string baseline;
  static VerdictRule rule;
  // `form` is null here and matches no word, so choice_option falls back to index 0 and the help
  // names the first format, the one a real comparison starts from.
  return compare_options(formats, form, help, baseline, rule);
}

// Reads the command line, then every report in order, and only then compares and writes. One bad
// report ends the command, so there is never a comparison of part of the list.
ExitStatus run_compare_command(int argc, char** argv, std::span<const ComparisonFormat> formats) {
  // The default format is the first row, so `formats` must not be empty.
  const ComparisonFormat* form = &formats.front();
  bool help = false;
  // Empty means not given, since text_option refuses an empty value.
  std::string baseline;
  VerdictRule rule;
  const std::vector<Option> options = compare_options(formats, form, help, baseline, rule);
  std::vector<std::string> paths;
  // Skips the program's name and the word "compare", so argc must be at least 2, as it is when the
  // command was chosen by its first argument.
  if (const std::optional<std::string> problem = read_command_line(
          compare_command, options, std::span<char* const>(argv + 2, argv + argc), paths)) {
    return refuse(*problem, true);
  }
  // Comes before the check for reports, so that --help needs none.
  if (help) {
    return print_text(help_text(compare_command, options)) ? ExitStatus::complete
                                                           : ExitStatus::failure;
  }
  // Asked before the baseline joins the list: --baseline=a.json alone is refused, as it leaves
  // nothing to compare it with.
  if (paths.empty()) return refuse("give one report or more to compare", true);
  // A baseline that is none of the reports given is read as the first of them.
  if (!baseline.empty() && std::find(paths.begin(), paths.end(), baseline) == paths.end())
    paths.insert(paths.begin(), baseline);

  // Filled in the order of `paths`, one entry for each, so that an index into one serves for the
  // other.
  std::vector<NamedReport> reports;
  for (const std::string& path : paths) {
    std::string reason;
    // Declared anew for each path, so that a run of the history does not inherit the identity of
    // the file before it.
    std::optional<FileIdentity> file;
    std::optional<RunReport> report = report_at(path, reason, file);
    if (!report) return refuse(quoted_for_message(path) + " " + reason, false);
    if (!reports.empty()) {
      // The yardstick is the first report read, which need not be the baseline when that was also
      // given among the operands.
      if (const std::optional<std::string> difference = other_work(*report, reports[0].report)) {
        return refuse(quoted_for_message(path) + " did other work than " +
                          quoted_for_message(reports[0].path) + ": " + *difference,
                      false);
      }
    }
    // Taken before the report is moved into the list below; in the initializer it would come after
    // the move and see an emptied report.
    RunConditions conditions = run_conditions(*report);
    // The name stays empty until name_reports, which needs the whole list.
    reports.push_back({.name = "",
                       .path = path,
                       .file = file,
                       .report = std::move(*report),
                       .conditions = std::move(conditions)});
  }
  // The search succeeds because a baseline missing from the list was put at its front. With
  // reports b and c, baseline a gives the list a, b, c and index 0, while baseline c gives index
  // 1. Paths are matched as spelled, and the first match counts.
  if (!baseline.empty())
    rule.baseline =
        static_cast<std::size_t>(std::find(paths.begin(), paths.end(), baseline) - paths.begin());
  name_reports(reports);
  // What the comparison is made of may run out of memory as reading did; it ends with a line
  // all the same, never with the exception.
  std::string table;
  try {
    const std::vector<ComparedRun> runs = compared_runs(reports, rule);
    // The whole text is made before any of it is printed, so a failure here leaves standard output
    // empty.
    table = form->write({.runs = runs, .work = reports[0].report});
  } catch (const std::bad_alloc&) {
    // A fixed text, so that saying memory ran out does not need a new string.
    std::fputs("quorlane compare: the comparison cannot be made: there is not memory enough\n",
               stderr);
    // Status 1 and not 2: the command line and the reports were accepted, but the comparison could
    // not be made.
    return ExitStatus::failure;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorlane compare: the comparison cannot be made: %s\n", error.what());
    return ExitStatus::failure;
  }
  return print_text(table) ? ExitStatus::complete : ExitStatus::failure;
}

}  // namespace quorlane
