// The conditions of a run, and its spans, as a report read back tells them.
#include "report/run_conditions.h"

#include <algorithm>

#include "benchmark/statistics.h"

namespace quorlane {
namespace {

// Flattens a report into the conditions its run was made under and into plain lists of its
// seconds. Texts taken from the run, build and host go through told, which makes an empty text or
// "unknown" none, so that an unrecorded value does not pass for a recorded one. Host facts are
// looked up by key first and must also hold the expected type. The functions share no state and
// leave the report unchanged; the sitting lists depend on the passes standing in the order of
// their sittings.
std::optional<std::string> told(const std::string& text) {
  if (text.empty() || text == "unknown") return std::nullopt;
  return text;
}
std::optional<std::string> told(const std::optional<std::string>& text) {
  return text ? told(*text) : std::nullopt;
}

// The first fact with the key wins if it stands twice. The pointer goes into the caller's vector,
// so it holds only while that vector lives unchanged; null means no such key.
const HostFact* fact(const std::vector<NamedFact>& facts, std::string_view key) {
  const auto found =
      std::find_if(facts.begin(), facts.end(), [&](const NamedFact& f) { return f.key == key; });
  return found == facts.end() ? nullptr : &found->fact;
}
template <typename T>
std::optional<T> fact_value(const std::vector<NamedFact>& facts, std::string_view key) {
  const HostFact* found = fact(facts, key);
  // A fact of another type counts as absent and is not converted: "boost" held as a text gives
  // none, not true.
  if (found == nullptr || !std::holds_alternative<T>(found->value)) return std::nullopt;
  return std::get<T>(found->value);
}
std::optional<std::string> fact_text(const std::vector<NamedFact>& facts, std::string_view key) {
  const std::optional<std::string> text = fact_value<std::string>(facts, key);
  return text ? told(*text) : std::nullopt;
}

// The median of the frequencies read before and after each pass.
std::optional<double> median_frequency(const std::vector<ReportedPass>& passes) {
  // Start and end readings are pooled with equal weight, so three passes with both readings
  // numeric give one median over six values, not a median of per-pass means.
  std::vector<double> frequencies;
  for (const ReportedPass& pass : passes) {
    if (!pass.readings) continue;
    for (const HostFact* reading : {&pass.readings->start_mhz, &pass.readings->end_mhz}) {
      // A reading that holds no number is left out, while the other reading of the same pass still
      // counts.
      if (const double* mhz = std::get_if<double>(&reading->value)) frequencies.push_back(*mhz);
    }
  }
  const std::optional<SpanStatistics> statistics = span_statistics(frequencies);
  if (!statistics) return std::nullopt;
  return statistics->median;
}

}  // namespace

RunConditions run_conditions(const RunReport& report) {
  const ReportedRun& run = report.run;
  const std::vector<NamedFact>& facts = report.host.facts;
  RunConditions conditions;
  conditions.display = told(run.display);
  conditions.terminal_graphics = told(run.terminal_graphics);
  conditions.scale = run.scale;
  conditions.output_is_terminal = run.output_is_terminal;
  conditions.warmup_passes = run.warmup_passes;
  // Format 1 knew nothing of --jobs; after it, a report without "jobs" ran one copy.
  if (report.format > 1) conditions.jobs = report.jobs ? report.jobs->figures.copies : 1;
  conditions.complete = run.complete;
  // Format 1 named its version in "program" alone.
  conditions.version = told(report.format == 1 ? report.version : report.build.version);
  conditions.revision = told(report.build.revision);
  conditions.compiler = told(report.build.compiler);
  conditions.build_type = told(report.build.build_type);
  conditions.compiler_flags = told(report.build.compiler_flags);
  conditions.label = told(run.label);
  conditions.processor_model = told(report.host.processor_model);
  conditions.kernel = told(report.host.kernel);
  conditions.frequency_governor = told(report.host.frequency_governor);
  conditions.boost = fact_value<bool>(facts, "boost");
  conditions.smt = fact_value<bool>(facts, "smt");
  conditions.hypervisor = fact_text(facts, "hypervisor");
  conditions.affinity = fact_text(facts, "affinity");
  conditions.cpu_quota = fact_text(facts, "cpu_quota");
  conditions.frequency_mhz = median_frequency(report.passes);
  conditions.user_agent = told(report.host.user_agent);
  conditions.started_at = told(report.started_at);
  for (const ReportedWarning& warning : report.warnings)
    conditions.warning_codes.push_back(warning.code);
  return conditions;
}

std::vector<double> pass_spans(const RunReport& report) {
  std::vector<double> spans;
  for (const ReportedPass& pass : report.passes)
    spans.push_back(pass.result.monotonic_seconds);
  return spans;
}

// Gives one list per sitting, in order; a sitting of no passes gets an empty list.
std::vector<std::vector<double>> sitting_spans(const RunReport& report) {
  std::vector<std::vector<double>> lists;
  // Runs on across the sittings: with sittings of 3 and 2 passes, the first list takes passes 0 to
  // 2 and the second 3 and 4. The counts must not add up to more than report.passes holds, or the
  // iterator runs past its end; read_report refuses a format 3 text whose counts do not add up.
  auto next = report.passes.begin();
  for (const ReportedSitting& sitting : report.sittings) {
    const auto end = next + sitting.passes;
    std::vector<double>& list = lists.emplace_back();
    for (; next != end; ++next)
      list.push_back(next->result.monotonic_seconds);
  }
  return lists;
}

}  // namespace quorlane
