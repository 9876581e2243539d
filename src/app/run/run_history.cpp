// The history's side of a run: its report recorded, and the comparison with the latest like
// runs, whose only measure is the ratio interval of the comparison of reports.
#include "app/run/run_history.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "benchmark/ratio_interval.h"
#include "benchmark/statistics.h"
#include "platform/console/closing_lines.h"
#include "platform/facts/host_info.h"
#include "platform/history/history_store.h"
#include "report/report_reader.h"
#include "report/run_conditions.h"

namespace quorlane {
namespace {

// How much one series is slower than another, with its interval: the one measure that the
// history's comparison takes, as compare's table does.
std::optional<RatioInterval> slower_by(std::span<const double> series,
                                       std::span<const double> reference) {
  // The order of the arguments sets the direction: a ratio above 1 means that the first series
  // took longer.
  return ratio_interval(series, reference);
}

std::string per_cent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", fraction * 100);
  return text;
}

}  // namespace

std::optional<std::string> history_difference_line(
    std::span<const double> passes, const std::vector<std::vector<double>>& earlier) {
  // All earlier passes go into one list, so each pass weighs the same and a run of 20 passes
  // counts twice as much as one of 10.
  std::vector<double> pooled;
  for (const std::vector<double>& run : earlier)
    pooled.insert(pooled.end(), run.begin(), run.end());
  // Leaves before any statistics are asked for, since there is no median of an empty list to
  // dereference below.
  if (passes.empty() || pooled.empty()) return std::nullopt;
  const std::optional<RatioInterval> interval = slower_by(passes, pooled);
  if (!interval || interval->holds_one()) return std::nullopt;
  const double ratio = span_statistics(passes)->median / span_statistics(pooled)->median;
  const bool slower = ratio > 1;
  // Counts the runs in `earlier`, not their passes: one gives "last run", three give "last 3
  // runs".
  const std::string runs =
      earlier.size() == 1 ? "last run" : "last " + std::to_string(earlier.size()) + " runs";
  // Gives the distance from 1 as a positive percentage in either direction. A ratio of 1.05 reads
  // as 5.0 % slower; a ratio of 0.90 with an interval from 0.85 to 0.96 reads as 10.0 % faster,
  // 4.0 % to 15.0 %.
  const auto change = [slower](double value) { return per_cent(slower ? value - 1 : 1 - value); };
  // Faster, the interval's high end is the least change.
  const double near = slower ? interval->low : interval->high;
  const double far = slower ? interval->high : interval->low;
  return "quorlane: this run was " + change(ratio) + " % " + (slower ? "slower" : "faster") +
         " than this machine's " + runs + " of this build (95 % interval " + change(near) +
         " % to " + change(far) + " %)\n";
}

void record_in_history(const std::string& report_text) noexcept {
  // The function is noexcept, so an exception that got out, such as one from a failed allocation,
  // would end the program.
  try {
    const std::optional<std::string> path = history_path();
    if (!path) {
      add_closing_line(
          "quorlane: the history was not written: neither XDG_DATA_HOME nor HOME names a "
          "folder for it\n");
      return;
    }
    // Shared by the calls on the store, so that the closing line can give the reason of the one
    // that failed.
    std::string reason;
    const std::string host = host_name();
    std::unique_ptr<HistoryStore> store = HistoryStore::open(*path, true, reason);
    std::optional<std::vector<std::string>> like;
    // The earlier runs are fetched before this one is recorded; the other way round, this run
    // could turn up among those it is compared with.
    if (store) like = store->like_runs(report_text, host, compared_history_runs, reason);
    // Evaluated from left to right: record is reached only with an open store and a successful
    // lookup, so a failed lookup also means that nothing is recorded.
    if (!store || !like || !store->record(report_text, host, reason)) {
      add_closing_line("quorlane: the history was not written: '" + *path + "' " + reason + "\n");
      return;
    }
    std::vector<std::vector<double>> earlier;
    for (const std::string& text : *like) {
      // An earlier report that does not read is left out of the comparison without a message, and
      // the count of runs in the line shrinks with it.
      if (const std::optional<RunReport> report = read_report(text, reason))
        earlier.push_back(pass_spans(*report));
    }
    std::string unread;
    const std::optional<RunReport> this_run = read_report(report_text, unread);
    // The report is already recorded here, so failing to read it back costs only the comparison.
    if (!this_run) return;
    if (const std::optional<std::string> line =
            history_difference_line(pass_spans(*this_run), earlier)) {
      add_closing_line(*line);
    }
  } catch (const std::exception&) {
    add_closing_line("quorlane: the history was not written: there is not memory enough\n");
  }
}

}  // namespace quorlane
