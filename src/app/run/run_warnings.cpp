// The warnings as one table: each row a code and its rule, which looks at the run's facts by
// its threshold and says the sentence where the run calls for it.
#include "app/run/run_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <span>

#include "benchmark/pass_dependence.h"
#include "benchmark/statistics.h"

namespace quorlane {
namespace {

// Judges a finished run by its RunFacts. run_warnings asks each rule in turn, and a rule answers
// with a warning that holds its whole sentence, or with nothing; the rules share no state, so none
// depends on what another found. Entry i of the spans and entry i of the usage belong to the same
// counted pass. Positions count from 0 in the code and from 1 in the sentences. The sentences are
// put together with formatted, whose attribute lets the compiler check arguments against the
// format.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length < 0) return {};
  // vsnprintf returns the length the text wanted, not what fitted: a text of 600 characters is cut
  // to the 511 that the buffer holds beside its closing zero.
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

// The verb goes by the passes concerned, not by the total: "1 of 5 counted passes was", "2 of 5
// counted passes were".
std::string counted_of(std::size_t count, std::size_t total, const char* one, const char* many) {
  return std::to_string(count) + " of " + std::to_string(total) + " counted passes " +
         (count == 1 ? one : many);
}

// 0 where there are no statistics, which slow_first_pass takes as nothing to compare with.
double median_of(std::span<const double> values) {
  const std::optional<SpanStatistics> statistics = span_statistics(values);
  return statistics ? statistics->median : 0;
}

// The share of a pass's span that its thread did not run.
double lost_share(double span, const PassUsage& usage) {
  // A span of 10 s with 9.5 s of CPU time gives 0.05. A span of 0 gives 0 instead of a division by
  // zero, and the share is negative where the CPU time exceeds the span.
  return span > 0 ? (span - usage.cpu_seconds()) / span : 0;
}

// The sentence of a warning where the run calls for it.
using Said = std::optional<std::string>;

// A pass whose thread ran for less than its span by more than this share of the span waited
// for its processor (or had it stolen): other work ran there meanwhile.
constexpr double preempted_share = 0.03;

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

// Slow passes whose modified Z-score lies beyond outlier_score_limit (benchmark/statistics.h).
Said outliers(const RunFacts& facts) {
  const std::vector<std::size_t> positions = slow_outlier_positions(facts.spans, facts.clock_step);
  if (positions.empty()) return std::nullopt;
  std::string list;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) list += i + 1 == positions.size() ? " and " : ", ";
    list += formatted("%zu (%.3f s)", positions[i] + 1, facts.spans[positions[i]]);
  }
  return counted_of(positions.size(), facts.spans.size(), "is an outlier", "are outliers") +
         formatted(
             ", their modified Z-score above %.1f: %s %s against a median of %.3f s; "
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

// A trend across the passes or each leaning on the last (benchmark/pass_dependence.h), from
// dependence_min_passes on: every interval here takes the passes for independent draws.
Said drift(const RunFacts& facts) {
  const std::optional<PassDependence> dependence = pass_dependence(facts.spans);
  if (!dependence || !(dependence->trends || dependence->leans)) return std::nullopt;
  std::string what;
  if (dependence->trends) {
    what = formatted("they %s across the series (Mann-Kendall score %.2f, beyond %.2f)",
                     dependence->trend_score > 0 ? "slow down" : "speed up",
                     dependence->trend_score, trend_score_limit);
  }
  if (dependence->leans) {
    if (!what.empty()) what += ", and ";
    what += formatted("each leans on the one before (lag-1 correlation of ranks %.2f, above %.2f)",
                      dependence->lag_one, lag_one_limit(static_cast<int>(facts.spans.size())));
  }
  return "the passes are not independent: " + what +
         "; the intervals take them for independent draws and are narrower than they should be; "
         "separate sittings tell more";
}

// The 1-minute load average, sampled at the start (L0) and after the last pass (L1), on N
// processors online: high where the processors left free, N - L0 or N - (L1 - own), are fewer
// than this. `own` is what the run's own thread adds to L1 over the series' T seconds, as
// the kernel's average weighs it: 1 - e^(-T / 60).
constexpr double free_processors_wanted = 1;

Said high_load(const RunFacts& facts) {
  const double processors = static_cast<double>(facts.processor_count);
  if (facts.load_average && processors - *facts.load_average < free_processors_wanted) {
    return formatted(
        "the load average was %.2f at the start with %u processors online, leaving less than "
        "%.0f free: the run shared its processors with other work",
        *facts.load_average, facts.processor_count, free_processors_wanted);
  }
  if (!facts.end_load_average || facts.spans.empty()) return std::nullopt;
  double seconds = static_cast<double>(facts.warmup_passes) * median_of(facts.spans);
  for (const double span : facts.spans)
    seconds += span;
  const double own = 1 - std::exp(-seconds / 60);
  const double others = *facts.end_load_average - own;
  if (processors - others >= free_processors_wanted) return std::nullopt;
  return formatted(
      "the load average was %.2f at the end with %u processors online, %.2f of it other work, "
      "leaving less than %.0f free: the run shared its processors with other work",
      *facts.end_load_average, facts.processor_count, others, free_processors_wanted);
}

// --runs=auto counted its most passes without its precision having held.
Said precision_not_reached(const RunFacts& facts) {
  if (!facts.automatic || !facts.complete ||
      static_cast<int>(facts.spans.size()) < facts.most_runs) {
    return std::nullopt;
  }
  const std::optional<double> reached = relative_half_width(facts.spans);
  return formatted(
      "--runs=auto stopped at its most, %d passes, before the median's interval held within "
      "\u00b1%g %% (%s): the passes spread more than the precision asked allows",
      facts.most_runs, 100 * facts.precision,
      reached ? formatted("\u00b1%.2f %% at the end", 100 * *reached).c_str()
              : "no interval at the end");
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
     "3 % of the span: other work (or a hypervisor) took its processor."},
    {"outliers", outliers,
     "Slow passes whose modified Z-score, 0.6745 (x − median) / MAD, lies above\n"
     "3.5 (Iglewicz and Hoaglin); fast ones are no warning's business. Where the\n"
     "MAD is 0, the mean absolute deviation times 0.8453 stands in for it; it is\n"
     "never taken below the clock's step, and for n passes it is widened by\n"
     "n / (n − 2), so that independent normal passes warn in under 5 % of runs."},
    {"drift", drift,
     "Of 10 counted passes or more, a trend (Mann-Kendall's test, beyond ±2.576)\n"
     "or each pass leaning on the one before (the lag-1 correlation of their\n"
     "ranks above −1/n + 2.326/√n): the passes are not independent, as every\n"
     "interval assumes. Independent passes warn in under 2 % of runs."},
    {"slow_first_pass", slow_first_pass,
     "Of three counted passes or more, the first is more than 10 % slower than\n"
     "the median of the others: more *--warmup* may be wanted."},
    {"high_load", high_load,
     "The 1-minute load average leaves less than one processor free: at the\n"
     "start, or after the last pass, less what the run itself added to it."},
    {"precision_not_reached", precision_not_reached,
     "*--runs=auto* counted its most passes (100) without the median's interval\n"
     "having held within *--precision*; *compare* marks such a row."},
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
