// The warnings as one table: each row a code and its rule, which looks at the run's facts by
// its threshold and says the sentence where the run calls for it.
#include "app/run/run_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <span>

#include "benchmark/statistics.h"

namespace quorlane {
namespace {

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length < 0) return {};
  return std::string(text, std::min(static_cast<std::size_t>(length), sizeof text - 1));
}

// "4", "4 and 9", "2, 4 and 9": counted passes by their number in the report, from 1.
std::string pass_numbers(const std::vector<std::size_t>& positions) {
  std::string text;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) text += i + 1 == positions.size() ? " and " : ", ";
    text += std::to_string(positions[i] + 1);
  }
  return text;
}

std::string counted_of(std::size_t count, std::size_t total, const char* one, const char* many) {
  return std::to_string(count) + " of " + std::to_string(total) + " counted passes " +
         (count == 1 ? one : many);
}

double median_of(std::span<const double> values) {
  const std::optional<SpanStatistics> statistics = span_statistics(values);
  return statistics ? statistics->median : 0;
}

// The share of a pass's span that its thread did not run.
double lost_share(double span, const PassUsage& usage) {
  return span > 0 ? (span - usage.cpu_seconds()) / span : 0;
}

// The sentence of a warning where the run calls for it.
using Said = std::optional<std::string>;

// A pass whose thread ran for less than its span by more than this share of the span waited
// for its processor (or had it stolen): other work ran there meanwhile.
constexpr double preempted_share = 0.10;

Said preempted(const RunFacts& facts) {
  std::vector<std::size_t> passes;
  std::size_t worst = 0;
  for (std::size_t i = 0; i < facts.spans.size() && i < facts.usage.size(); ++i) {
    const double lost = lost_share(facts.spans[i], facts.usage[i]);
    if (lost <= preempted_share) continue;
    if (passes.empty() || lost > lost_share(facts.spans[worst], facts.usage[worst])) worst = i;
    passes.push_back(i);
  }
  if (passes.empty()) return std::nullopt;
  const std::size_t total = facts.spans.size();
  const PassUsage& usage = facts.usage[worst];
  std::string message =
      total == 1 ? std::string("the pass was pre-empted")
                 : counted_of(passes.size(), total, "was", "were") + " pre-empted (" +
                       (passes.size() == 1 ? "pass " : "passes ") + pass_numbers(passes) + ")";
  message += formatted(
      ": %s %.3f s of CPU time in a span of %.3f s, %.0f %% of it lost to other "
      "work (%lld involuntary context switches",
      total == 1 ? "it had" : ("pass " + std::to_string(worst + 1) + " had").c_str(),
      usage.cpu_seconds(), facts.spans[worst], 100 * lost_share(facts.spans[worst], usage),
      static_cast<long long>(usage.involuntary_context_switches));
  if (usage.steal_seconds && *usage.steal_seconds >= 0.0005) {
    message += formatted(", %.3f s stolen by the hypervisor", *usage.steal_seconds);
  }
  message += formatted("); a pass counts as pre-empted past %.0f %%", 100 * preempted_share);
  return message;
}

// Passes whose modified Z-score lies beyond outlier_score_limit (benchmark/statistics.h).
Said outliers(const RunFacts& facts) {
  const std::vector<std::size_t> positions = outlier_positions(facts.spans);
  if (positions.empty()) return std::nullopt;
  std::string list;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) list += i + 1 == positions.size() ? " and " : ", ";
    list += formatted("%zu (%.3f s)", positions[i] + 1, facts.spans[positions[i]]);
  }
  return counted_of(positions.size(), facts.spans.size(), "is an outlier", "are outliers") +
         formatted(
             ", their modified Z-score beyond %.1f: %s %s against a median of %.3f s; "
             "a quiet machine gives steadier passes",
             outlier_score_limit, positions.size() == 1 ? "pass" : "passes", list.c_str(),
             median_of(facts.spans));
}

// The first counted pass, where there are at least slow_first_pass_min_passes, is slower
// than the median of the others by more than this share of it.
constexpr double slow_first_pass_share = 0.10;
constexpr int slow_first_pass_min_passes = 3;

Said slow_first_pass(const RunFacts& facts) {
  if (static_cast<int>(facts.spans.size()) < slow_first_pass_min_passes) return std::nullopt;
  const double first = facts.spans.front();
  const double others = median_of(std::span(facts.spans).subspan(1));
  if (!(others > 0) || first <= others * (1 + slow_first_pass_share)) return std::nullopt;
  return formatted(
      "the first counted pass took %.3f s, %.0f %% longer than the median of the others "
      "(%.3f s): the machine may still have been warming up (caches, clock frequency); more "
      "warm-up would tell (--warmup=%d)",
      first, 100 * (first / others - 1), others, facts.warmup_passes + 1);
}

// The 1-minute load average at start, L, on N processors online: high when N - L, the
// processors left free on average, is less than this.
constexpr double free_processors_wanted = 0.5;

Said high_load(const RunFacts& facts) {
  if (!facts.load_average) return std::nullopt;
  const double processors = static_cast<double>(facts.processor_count);
  if (processors - *facts.load_average >= free_processors_wanted) return std::nullopt;
  return formatted(
      "the load average was %.2f at the start with %u processors online, leaving less than %.1f "
      "of one free: the run shared its processor with other work",
      *facts.load_average, facts.processor_count, free_processors_wanted);
}

// The passes drew on the terminal, whose work competes with theirs.
Said terminal_output(const RunFacts& facts) {
  if (!facts.drew_on_terminal) return std::nullopt;
  return "the passes drew on the terminal, whose work competes with theirs for the processors; "
         "--display=none measures the workload alone";
}

// The copies of --jobs together did more than as many copies alone would: the copy alone was
// slowed (work on its processor, a clock that falls as more cores run), not the copies sped up.
Said above_linear(const RunFacts& facts) {
  const std::size_t copies = facts.jobs.copies.size();
  if (copies == 0 || facts.jobs.scaling <= static_cast<double>(copies)) return std::nullopt;
  return formatted(
      "the %zu copies together gave %.2f \u00d7 the copy alone, more than linear: the copy alone "
      "ran slower than the copies did, so the scaling overstates what this machine gives",
      copies, facts.jobs.scaling);
}

// Copies of --jobs with a counted pass pre-empted as preempted() counts one.
Said copies_preempted(const RunFacts& facts) {
  std::vector<std::size_t> copies;  // from 0, as the report numbers them less 1
  double worst = 0;
  int worst_copy = 0;
  for (const CopyFacts& copy : facts.jobs.copies) {
    double lost = 0;
    for (std::size_t i = 0; i < copy.spans.size() && i < copy.usage.size(); ++i)
      lost = std::max(lost, lost_share(copy.spans[i], copy.usage[i]));
    if (lost <= preempted_share) continue;
    copies.push_back(static_cast<std::size_t>(copy.copy - 1));
    if (lost > worst) worst = lost, worst_copy = copy.copy;
  }
  if (copies.empty()) return std::nullopt;
  return formatted(
      "%s %s of the %zu together %s pre-empted: copy %d lost %.0f %% of a pass's span to other "
      "work, so the "
      "copies' sum falls short of what the machine gives them; a pass counts as pre-empted past "
      "%.0f %%",
      copies.size() == 1 ? "copy" : "copies", pass_numbers(copies).c_str(),
      facts.jobs.copies.size(), copies.size() == 1 ? "was" : "were", worst_copy, 100 * worst,
      100 * preempted_share);
}

// A cgroup's CPU quota gives the run less time than its copies (one, or those of --jobs) would
// take running at once: the kernel throttles them.
Said cpu_quota(const RunFacts& facts) {
  const std::size_t copies = std::max<std::size_t>(facts.jobs.copies.size(), 1);
  if (!facts.quota_processors || *facts.quota_processors >= static_cast<double>(copies)) {
    return std::nullopt;
  }
  return formatted(
      "the cgroup's cpu.max quota gives the run %.2f processors' time for %zu %s at once: the "
      "kernel throttles %s, and the times are the quota's, not the processors'",
      *facts.quota_processors, copies, copies == 1 ? "pass" : "copies",
      copies == 1 ? "it" : "them");
}

struct WarningRule {
  std::string_view code;  // as the report writes it
  Said (*rule)(const RunFacts& facts);
  std::string_view manual;  // what the manual page says of it, in scdoc
};

// Every warning, in the order that a run gives them and the manual page lists them.
constexpr WarningRule warning_rules[] = {
    {"preempted", preempted,
     "A pass's span exceeds the CPU time of the thread that ran it by more than\n"
     "10 % of the span: other work (or a hypervisor) took its processor."},
    {"outliers", outliers,
     "Passes whose modified Z-score, 0.6745 (x − median) / MAD, lies beyond ±3.5\n"
     "(Iglewicz and Hoaglin)."},
    {"slow_first_pass", slow_first_pass,
     "Of three counted passes or more, the first is more than 10 % slower than\n"
     "the median of the others: more *--warmup* may be wanted."},
    {"high_load", high_load,
     "The 1-minute load average at the start leaves less than half a processor\n"
     "free (it exceeds the processors online less 0.5)."},
    {"terminal_output", terminal_output,
     "The terminal display drew the passes on the terminal, whose work competes\n"
     "with theirs."},
    {"above_linear", above_linear,
     "With *--jobs*: the copies together gave more than as many times the copy\n"
     "alone as there were copies, so the copy alone ran slower than they did."},
    {"cpu_quota", cpu_quota,
     "A cgroup v2 *cpu.max* quota of the run's cgroup, or of one above it, gives\n"
     "less than a processor's time to each pass running at once."},
    {"copies_preempted", copies_preempted,
     "With *--jobs*: a counted pass of a copy running with the others lost more\n"
     "than 10 % of its span to other work."},
};

}  // namespace

std::vector<Warning> run_warnings(const RunFacts& facts) {
  std::vector<Warning> warnings;
  for (const WarningRule& row : warning_rules) {
    if (Said message = row.rule(facts)) warnings.push_back({row.code, std::move(*message)});
  }
  return warnings;
}

std::vector<std::string_view> warning_codes() {
  std::vector<std::string_view> codes;
  for (const WarningRule& row : warning_rules)
    codes.push_back(row.code);
  return codes;
}

std::string warnings_manual() {
  std::string text;
  for (const WarningRule& row : warning_rules) {
    if (!text.empty()) text += "\n";
    text += "_";
    for (const char c : row.code)
      text += c == '_' ? std::string("\\_") : std::string(1, c);
    text += "_\n";
    std::string_view rest = row.manual;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      text += "\t" + std::string(rest.substr(0, end)) + "\n";
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  return text;
}

std::string warning_line(const Warning& warning) {
  return "quorlane: warning: " + warning.message + "\n";
}

}  // namespace quorlane
