// The conditions of two runs side by side, one row of a table per fact.
#include "app/compare/run_differences.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace quorlane {
namespace {

// Two runs are compared through a table of functions, each turning one condition into text, or
// into nothing where the run does not record it. run_differences walks that table and keeps a fact
// where both runs have a text and the texts differ. Because texts are compared, a new fact needs
// only a row in the table, and a function of its own where the field is not already a string.
std::optional<std::string> place_text(const RunConditions& conditions) {
  switch (run_place(conditions)) {
    case RunPlace::native:
      return "natively";
    case RunPlace::node:
      // run_place answers node only where user_agent is set, so there is a value here. Two Node.js
      // runs with different user agents therefore differ in place.
      return "under " + *conditions.user_agent;
    case RunPlace::browser:
      return "in a browser";
  }
  return std::nullopt;
}

// The display with what tells its form: the terminal's picture, the window's scale.
std::optional<std::string> display_text(const RunConditions& conditions) {
  if (!conditions.display) return std::nullopt;
  std::string text = *conditions.display;
  // Each part is added only where it is recorded, so one display with and without a scale counts
  // as a difference.
  if (conditions.terminal_graphics) text += " as " + *conditions.terminal_graphics;
  if (conditions.scale) text += " at scale " + std::to_string(*conditions.scale);
  return text;
}

std::optional<std::string> output_text(const RunConditions& conditions) {
  if (!conditions.output_is_terminal) return std::nullopt;
  return *conditions.output_is_terminal ? "a terminal" : "redirected";
}

std::optional<std::string> warmup_text(const RunConditions& conditions) {
  // Zero warm-up passes read "0 passes" and are compared; only an unset count is left out.
  if (!conditions.warmup_passes) return std::nullopt;
  return std::to_string(*conditions.warmup_passes) +
         (*conditions.warmup_passes == 1 ? " pass" : " passes");
}

// A run of --jobs measured its copies alone and together: another kind of run than one copy's.
std::optional<std::string> jobs_text(const RunConditions& conditions) {
  if (!conditions.jobs) return std::nullopt;
  return *conditions.jobs == 1 ? "1 copy" : std::to_string(*conditions.jobs) + " copies";
}

// The member is a template parameter, so each field gets a plain function that fits the pointer in
// Fact.
template <std::optional<std::string> RunConditions::*member>
std::optional<std::string> as_held(const RunConditions& conditions) {
  return conditions.*member;
}

template <std::optional<bool> RunConditions::*member>
std::optional<std::string> on_or_off(const RunConditions& conditions) {
  if (!(conditions.*member)) return std::nullopt;
  return *(conditions.*member) ? "on" : "off";
}

std::optional<std::string> frequency_text(const RunConditions& conditions) {
  if (!conditions.frequency_mhz) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MHz", *conditions.frequency_mhz);
  return text;
}

// Two processors' frequencies differ when one is more than 2 % above or below the other: a
// processor's own reading wanders by less between passes, and the ratio of the medians that
// compare gives moves by as much.
constexpr double frequency_tolerance = 0.02;

bool frequencies_differ(const RunConditions& run, const RunConditions& first) {
  return std::abs(*run.frequency_mhz - *first.frequency_mhz) >
         frequency_tolerance * *first.frequency_mhz;
}

struct Fact {
  std::string_view field;
  std::string_view shown;
  std::optional<std::string> (*text)(const RunConditions&);
  // Whether two runs that both hold the fact differ in it; nullptr: where its texts differ.
  bool (*differ)(const RunConditions& run, const RunConditions& first) = nullptr;
};

const Fact facts_compared[] = {
    {"ran", "where it ran", place_text},
    {"display", "display", display_text},
    {"output_is_terminal", "standard output", output_text},
    {"warmup_passes", "warm-up", warmup_text},
    {"jobs", "copies at once (--jobs)", jobs_text},
    {"version", "version", as_held<&RunConditions::version>},
    {"revision", "revision", as_held<&RunConditions::revision>},
    {"compiler", "compiler", as_held<&RunConditions::compiler>},
    {"build_type", "build type", as_held<&RunConditions::build_type>},
    {"compiler_flags", "compiler flags", as_held<&RunConditions::compiler_flags>},
    {"label", "label", as_held<&RunConditions::label>},
    {"processor_model", "processor", as_held<&RunConditions::processor_model>},
    {"kernel", "kernel", as_held<&RunConditions::kernel>},
    {"frequency_governor", "frequency governor", as_held<&RunConditions::frequency_governor>},
    {"boost", "boost", on_or_off<&RunConditions::boost>},
    {"smt", "SMT", on_or_off<&RunConditions::smt>},
    {"hypervisor", "hypervisor", as_held<&RunConditions::hypervisor>},
    {"frequency_mhz", "processor frequency", frequency_text, frequencies_differ},
};

}  // namespace

RunPlace run_place(const RunConditions& conditions) {
  // The display is tested first, so it outweighs any user agent; a run that records neither counts
  // as native.
  if (conditions.display == "browser") return RunPlace::browser;
  if (conditions.user_agent && conditions.user_agent->starts_with("Node.js")) return RunPlace::node;
  return RunPlace::native;
}

std::string_view run_place_key(RunPlace place) {
  switch (place) {
    case RunPlace::native:
      return "native";
    case RunPlace::node:
      return "node";
    case RunPlace::browser:
      return "browser";
  }
  return "native";
}

std::vector<RunDifference> run_differences(const RunConditions& run, const RunConditions& first) {
  std::vector<RunDifference> differences;
  for (const Fact& fact : facts_compared) {
    std::optional<std::string> value = fact.text(run);
    std::optional<std::string> first_value = fact.text(first);
    if (!value || !first_value) continue;
    if (fact.differ ? !fact.differ(run, first) : *value == *first_value) continue;
    differences.push_back({.field = fact.field,
                           .shown = fact.shown,
                           .value = std::move(*value),
                           .first = std::move(*first_value)});
  }
  return differences;
}

// Nothing is escaped here, so text from a report comes out as it was read.
std::string difference_text(const RunDifference& difference) {
  return std::string(difference.shown) + ": " + difference.value + ", not " + difference.first;
}

}  // namespace quorlane
